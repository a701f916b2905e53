#include "app/LessonApp.h"

int main(int argc, char** argv)
{
    return app::runLesson(argc, argv);
}

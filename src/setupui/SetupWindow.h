#pragma once

#include "app/LessonFolder.h"
#include "setup/ClassAnswers.h"
#include "setup/ClassResults.h"
#include "setup/ConfigModel.h"

#include <QMainWindow>

#include <array>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QDateEdit;
class QLineEdit;
class QTableWidget;
class QTabWidget;

namespace setupui {

// The teacher's desk: the lesson's configuration for one folder, and the class view of the
// answers the students left in their folders. The logic lives in setup::; this is its face.
class SetupWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit SetupWindow(const QString& folder, QWidget* parent = nullptr);

    // Opens the configuration of `folder` (asking first about unsaved changes).
    bool openFolder(const QString& folder);
    // Opens the folder the lesson started from the menu plays in, for this user (creating it as
    // the player does); false when there is none, which a message box then explains.
    bool openMenuFolder();
    // Marks `choice`'s folder, now open, as the menu's lesson folder, naming where that comes
    // from and the settings that were passed over.
    void noteMenuFolder(const lessonfolder::Choice& choice);
    // Saves to the current folder; true when the player took the file.
    bool save();
    void openClass(const QString& folder);
    // "Провери всички": every answer of the open class through the check, with the lesson
    // folder's limits; "Спри" ends every check at once.
    void checkClass();
    void stopClassCheck();
    bool isCheckingClass() const;
    // The check's cells so far: student name -> task -> cell.
    const setup::CheckCells& classCheckCells() const { return m_checkCells; }

    const setup::ConfigModel& model() const { return m_model; }
    QString folder() const { return m_folder; }
    QString statusText() const;
    bool isModified() const { return m_modified; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSettingsTab();
    QWidget* buildSlotsPage();
    QWidget* buildTasksPage();
    QWidget* buildPointsPage();
    QWidget* buildVersionPage();
    QWidget* buildClassTab();
    QWidget* buildCheckPage();
    void readCheckFields();

    void showFolder();
    void refreshAll();
    void refreshTasks();
    void refreshPoints();
    void refreshVerdict();
    void changed();
    bool keepOrDropChanges();
    void applyPreset(setup::Preset preset);
    QLineEdit* numberField(const QString& field, const QString& description, QLabel*& note);
    void readCounts();
    void readVersion();
    void showDateNote();
    QString versionText() const;
    void readTaskCell(int row, int column);
    void taskEdited(int row, int column);
    void pointEdited(int row, int column);
    void tryInPlayer();
    void chooseFolder();
    void chooseClass();
    void showCell();
    void exportClass(bool html);
    void showCheckedCell(int index);
    void classCheckFinished();
    void showClassCheckRunning(bool running);

    setup::ConfigModel m_model;
    QString m_folder;
    lessonfolder::Choice m_menuFolder;  // the menu's lesson folder, once known
    bool m_modified = false;
    bool m_refreshing = false;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLabel* m_verdict = nullptr;
    QLabel* m_status = nullptr;
    std::array<QCheckBox*, 40> m_slots{};
    QLineEdit* m_kept = nullptr;
    QLabel* m_keptNote = nullptr;
    QLineEdit* m_offered = nullptr;
    QLabel* m_offeredNote = nullptr;
    QTableWidget* m_tasks = nullptr;
    QLabel* m_tasksNote = nullptr;
    QTableWidget* m_points = nullptr;
    QLabel* m_pointsNote = nullptr;
    QLineEdit* m_version = nullptr;
    QLabel* m_versionNote = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_dateNote = nullptr;

    setup::ClassAnswers m_class;
    QLabel* m_classFolder = nullptr;
    QLabel* m_classNotes = nullptr;
    QTableWidget* m_classTable = nullptr;
    QPlainTextEdit* m_cellText = nullptr;
    QLabel* m_classStatus = nullptr;

    QCheckBox* m_checkOn = nullptr;
    QComboBox* m_checkCases = nullptr;
    QSpinBox* m_checkCpu = nullptr;
    QSpinBox* m_checkMemory = nullptr;
    QLabel* m_checkFileNote = nullptr;

    check::ClassCheck* m_classCheck = nullptr;
    QList<bool> m_checkedDone;  // per answer of the run
    QString m_checkLimitsNote;  // the limits of the run, and whether their file was applied
    setup::CheckCells m_checkCells;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_stopCheck = nullptr;
    QProgressBar* m_checkProgress = nullptr;
    QLabel* m_checkStatus = nullptr;
};

// Where the player is: next to this program, or on PATH; empty when it is nowhere.
QString playerProgram();

}  // namespace setupui

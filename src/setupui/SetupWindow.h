#pragma once

#include "setup/ClassAnswers.h"
#include "setup/ConfigModel.h"

#include <QMainWindow>

#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QDoubleSpinBox;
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
    // Saves to the current folder; true when the player took the file.
    bool save();
    void openClass(const QString& folder);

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

    void refreshAll();
    void refreshTasks();
    void refreshPoints();
    void refreshVerdict();
    void changed();
    bool keepOrDropChanges();
    void applyPreset(setup::Preset preset);
    void taskEdited(int row, int column);
    void pointEdited(int row, int column);
    void tryInPlayer();
    void chooseFolder();
    void chooseClass();
    void showCell();
    void exportClass(bool html);

    setup::ConfigModel m_model;
    QString m_folder;
    bool m_modified = false;
    bool m_refreshing = false;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLabel* m_verdict = nullptr;
    QLabel* m_status = nullptr;
    std::array<QCheckBox*, 40> m_slots{};
    QSpinBox* m_kept = nullptr;
    QSpinBox* m_offered = nullptr;
    QTableWidget* m_tasks = nullptr;
    QTableWidget* m_points = nullptr;
    QDoubleSpinBox* m_version = nullptr;
    QSpinBox* m_date = nullptr;

    setup::ClassAnswers m_class;
    QLabel* m_classFolder = nullptr;
    QLabel* m_classNotes = nullptr;
    QTableWidget* m_classTable = nullptr;
    QPlainTextEdit* m_cellText = nullptr;
    QLabel* m_classStatus = nullptr;
};

// Where the player is: next to this program, or on PATH; empty when it is nowhere.
QString playerProgram();

}  // namespace setupui

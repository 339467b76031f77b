#pragma once

#include "job_runner.h"
#include "plan/batch.h"
#include "ui_batch_window.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

namespace ebf {

class Dialogs;
class OutputChoice;

/// The batch window: games gathered from folders, files or drops, each
/// listed with the title and code its disc gives (both editable), then
/// built one after another on a worker, each into its code's folder, with
/// the result of each shown in its row.
class BatchWindow : public QDialog {
    Q_OBJECT
public:
    /// `settings` gives what every game is built with when the batch
    /// starts, or nullopt after telling the user why it cannot (a damaged
    /// store of official parts).
    /// `defaultOutput` is where packages go while the destination field is empty.
    BatchWindow(Dialogs &dialogs, std::function<std::optional<BuildSettings>()> settings,
                std::function<std::filesystem::path()> defaultOutput, QWidget *parent = nullptr);
    ~BatchWindow() override;

    /// The games listed, with the title and code as the table shows them.
    std::vector<BatchGame> games() const;
    bool isBusy() const { return m_jobs.isBusy(); }

public slots:
    void addFolder();
    void addFiles();
    /// Lists the games in `paths` (files, and folders as the box says) on
    /// the worker; inputs listed already are not listed again.
    void addPaths(const QStringList &paths);
    void clearList();
    /// Builds every listed game on the worker.
    void startBatch();
    /// Stops what the worker does (a list being read, games being built),
    /// else starts the batch.
    void startOrStop();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum Column { FileColumn, TitleColumn, CodeColumn, LibCryptColumn, SizeColumn, ResultColumn };
    /// How the last batch ended, for the status line.
    struct Summary {
        int built = 0;
        int notBuilt = 0;
    };
    void addRow(const BatchGame &game);
    /// Records what became of the game in `row` (nothing yet: NotBuilt) and shows it.
    void showOutcome(int row, const BatchGameOutcome &outcome);
    /// Writes the result and size cells of `row` from what is recorded of it,
    /// in the current language.
    void showResult(int row);
    /// The status line: the last batch's summary, else how many games are listed.
    void showStatus();
    void setBusy(bool busy);

    Ui::BatchWindow m_ui;
    Dialogs &m_dialogs;
    std::function<std::optional<BuildSettings>()> m_settings;
    OutputChoice *m_output = nullptr;
    /// A listed game and what became of it.
    struct Row {
        BatchGame game; ///< as described when added; the table holds the edits
        BatchGameOutcome outcome;
    };
    std::vector<Row> m_rows;          ///< in the table's order
    std::optional<Summary> m_summary; ///< set when a batch ends, cleared when the list changes
    JobRunner m_jobs;
};

} // namespace ebf

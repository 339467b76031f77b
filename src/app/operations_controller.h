#pragma once

#include "job_runner.h"
#include "plan/batch.h"
#include "plan/update_plan.h"
#include "ui_main_window.h"

#include <QObject>

#include "eboot/output_folder.h"
#include <filesystem>

#include <functional>
#include <optional>

namespace ebf {

class AssetsPanel;
class Dialogs;
class DiscPanel;

/// The main window's operations: build, update in place, repack, extract,
/// verify and the import of official parts. Each asks the core for its plan,
/// runs the long part on the worker and words the outcome. Owns the worker,
/// so the window waits for it on closing. Works on widgets of the window's
/// form; owned by the window.
class OperationsController : public QObject {
    Q_OBJECT
public:
    /// Every reference outlives the controller; `window` parents its
    /// dialogs; `outputBase` gives the folder in which game-code folders
    /// are made.
    OperationsController(Ui::MainWindow &ui, Dialogs &dialogs, QWidget *window, DiscPanel &discs, AssetsPanel &assets,
                         std::function<std::filesystem::path()> outputBase, std::function<OutputLayout()> layout);
    ~OperationsController() override;

    bool isBusy() const { return m_jobs.isBusy(); }
    /// Stops the running job, if any, and waits until it has cleaned up.
    void cancelAndWait() { m_jobs.cancelAndWait(); }
    /// Asks the running job to stop, as Ctrl-C stops the command line: it
    /// removes what it was writing and leaves earlier files as they were.
    void cancel() { m_jobs.cancel(); }
    /// What the batch window builds with: this window's compression, its
    /// output folder and the stored official parts; nullopt when the store
    /// is damaged (already reported).
    std::optional<BuildSettings> batchSettings();
    /// Takes the remembered compression choice and level.
    void restoreSettings();

    /// Builds a package from the discs, or writes the changes to the loaded one.
    void startConversion();
    /// Writes the loaded package's discs as BIN/CUE sets.
    void extractDiscs();
    /// Checks the loaded or just built package on the worker and shows what was found.
    void verifyPackage();
    /// Asks for an official PS1 EBOOT.PBP and stores its DATA.PSP and KEYS.BIN.
    void importOfficialParts();
    /// Empties the progress bar: what it said is about an earlier input.
    void resetProgress();

signals:
    /// A job started or ended.
    void busyChanged(bool busy);

private:
    void startBuild();
    void startUpdate();
    void startRepack(const UpdatePlan &plan);
    void toggleCompression();
    void syncLevelFromText();
    /// The stored official parts, or nullopt for the built-in stand-ins; a
    /// damaged store is reported and gives an error.
    Result<std::optional<PackageBlobs>> officialParts();
    void reportError(const Error &error);
    /// Shows how a job ended: on the progress bar, and for a failure or a
    /// cancellation in a box; `kept` is the package a cancelled job left as
    /// it was (empty: it wrote nothing).
    void endJob(const Error *error, const std::filesystem::path &kept);

    Ui::MainWindow &m_ui;
    Dialogs &m_dialogs;
    QWidget *m_window;
    DiscPanel &m_discs;
    AssetsPanel &m_assets;
    std::function<std::filesystem::path()> m_outputBase;
    std::function<OutputLayout()> m_layout;
    std::filesystem::path m_builtPackage; ///< the last package built, for verifying it
    bool m_baseHintShown = false;         ///< said once a session
    /// A child of this controller, so that it is found among the window's
    /// objects (a test holds a job at a step until the stop reaches it).
    JobRunner m_jobs;
    // The window's choice; a job takes a copy when it starts.
    bool m_compress = true;
    int m_level = DEFAULT_COMPRESSION_LEVEL;
};

} // namespace ebf

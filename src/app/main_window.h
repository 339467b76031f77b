#pragma once

#include "assets/asset_slots.h"
#include "eboot/batch.h"
#include "eboot/build_plan.h"
#include "eboot/load_eboot.h"
#include "eboot/update_eboot.h"
#include "job_runner.h"
#include "ui_main_window.h"
#include "window_texts.h"

#include <QWidget>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace ebf {

class Dialogs;
class BatchWindow;
class ManualWindow;

/// The main window: choose a disc image or a package, name it, give it
/// pictures, and build, update or unpack. Long work runs on a worker while
/// the window stays responsive; the buttons that would start other work
/// are disabled meanwhile. Files dropped on it are taken as the buttons
/// take them. Its size, place and choices are remembered in the settings.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    /// `dialogs` outlives the window. `programFolder` is where packages go
    /// (in a folder named after the game code); when it cannot be written,
    /// the user's documents folder is used instead.
    MainWindow(Dialogs &dialogs, QString programFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    const AssetSlots &assetSlots() const { return m_slots; }
    bool sourceIsEboot() const { return m_sourceIsEboot; }
    const std::optional<LoadedPackage> &loadedEboot() const { return m_loaded; }
    /// The discs a build would pack, in order.
    const QStringList &discs() const { return m_discs; }
    bool isBusy() const { return m_jobs.isBusy(); }
    ManualWindow &manualWindow() { return *m_docM; }
    BatchWindow &batchWindow() { return *m_batch; }
    /// The folder in which game-code folders are made.
    std::filesystem::path outputBase() const;

public slots:
    /// Asks for a disc image, cue sheet, playlist, CHD, ECM or package.
    void chooseInput();
    /// Builds a package from the discs, or writes the changes to the loaded one.
    void startConversion();
    void chooseIcon();
    void removeIcon();
    /// Sets the picture of the active picture tab.
    void choosePicture();
    void removePicture();
    void choosePmf();
    void removePmf();
    void chooseSound();
    void removeSound();
    /// Writes the loaded package's discs as BIN/CUE sets.
    void extractDiscs();
    /// Checks the loaded or just built package on the worker and shows what was found.
    void verifyPackage();
    void toggleCompression();
    void openManualWindow();
    void openBatchWindow();
    /// Asks for an official PS1 EBOOT.PBP and stores its DATA.PSP and KEYS.BIN.
    void importOfficialParts();
    /// Adds disc images to the game's discs (at most five).
    void addDiscs();
    /// Moves the selected disc one place up or down.
    void moveDisc(int step);
    /// Removes the selected disc.
    void removeDisc();
    /// Takes `paths` as if chosen: one package, disc or playlist is opened;
    /// several discs become the game's disc list; a picture dropped on
    /// `slot` goes there.
    void openDropped(const QStringList &paths, std::optional<AssetSlot> slot = std::nullopt);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class SourceKind { DiscImage, Eboot };

    void resetAssets();
    void restoreSettings();
    void retranslate();
    void openInput(const QString &path);
    void useDiscs(const QStringList &discs, const QString &shown);
    void setSourceKind(SourceKind kind);
    void loadEboot(const QString &path);
    /// The chosen discs as paths, in order.
    std::vector<std::filesystem::path> discPaths() const;
    /// Plans a build of the chosen discs: a refusal is shown at once. With
    /// `fillFields` and "自动检测", title and code fill their fields and a
    /// defaulted code is warned of; a disc list edited later keeps them.
    void planChosenDiscs(bool fillFields = true);
    /// The status line: where the discs' tracks come from, and the hint
    /// about official parts once a build used the stand-ins.
    void showStatus();
    void startBuild();
    void startUpdate();
    void startRepack(const UpdateRequest &request);
    void setBusy(bool busy);
    void showSlot(AssetSlot slot);
    void choosePictureFor(AssetSlot slot);
    void importPicture(AssetSlot slot, const QString &path);
    void setWholeFile(AssetSlot slot, QLabel *label, FileKind kind);
    void showWholeFiles();
    AssetSlot activePageSlot() const;
    /// The picture slot shown under `point` (window coordinates), if any.
    std::optional<AssetSlot> slotAt(QPoint point) const;
    QLabel *viewFor(AssetSlot slot) const;
    void reportError(const Error &error);
    /// The stored official parts, or nullopt for the built-in stand-ins; a
    /// damaged store is reported and gives an error.
    Result<std::optional<PackageBlobs>> officialParts();
    /// What the batch window builds with: this window's compression, its
    /// output folder and the stored official parts.
    std::optional<BatchSettings> batchSettings();
    void syncLevelFromText();
    /// Shows m_discs (or a loaded package's discs) in the disc tab.
    void showDiscs();

    Ui::MainWindow m_ui;
    Dialogs &m_dialogs;
    QString m_programFolder;
    ManualWindow *m_docM = nullptr;
    BatchWindow *m_batch = nullptr;
    AssetSlots m_slots;
    bool m_sourceIsEboot = false;
    std::optional<LoadedPackage> m_loaded;
    std::filesystem::path m_builtPackage; ///< the last package built, for verifying it
    bool m_baseHintShown = false;         ///< said once a session
    bool m_baseHintVisible = false;       ///< in the status line now
    /// The plan of the chosen discs, or of the last build; its discs stay open.
    std::shared_ptr<const BuildPlan> m_plan;
    /// The discs a build packs, in order; one for most games.
    QStringList m_discs;
    JobRunner m_jobs;
    // Read by the building thread before every block.
    std::atomic<bool> m_compress{true};
    std::atomic<int> m_level{9};
};

} // namespace ebf

#pragma once

#include "assets/asset_slots.h"
#include "eboot/load_eboot.h"
#include "ui_main_window.h"

#include <QWidget>

#include <filesystem>
#include <optional>

namespace ebf {

class OutputChoice;

class AssetsPanel;
class BatchWindow;
class Dialogs;
class DiscPanel;
class ManualWindow;
class OperationsController;

/// The main window: choose a disc image or a package, name it, give it
/// pictures, and build, update or unpack. Its disc panel, assets panel and
/// operations controller each keep their part; the window joins them,
/// takes dropped files as the buttons take them, and remembers its size,
/// place and choices in the settings. Long work runs on a worker while the
/// window stays responsive; what would start other work is disabled meanwhile.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    /// `dialogs` outlives the window. `programFolder` is where packages go
    /// (in a folder named after the game code); when it cannot be written,
    /// the user's documents folder is used instead.
    MainWindow(Dialogs &dialogs, QString programFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    const AssetSlots &assetSlots() const;
    bool sourceIsEboot() const;
    const std::optional<LoadedPackage> &loadedEboot() const;
    /// The discs a build would pack, in order.
    const QStringList &discs() const;
    bool isBusy() const;
    /// Whether the chosen discs are still being read for their plan.
    bool isPlanning() const;
    ManualWindow &manualWindow() { return *m_manual; }
    BatchWindow &batchWindow() { return *m_batch; }
    /// The folder in which game-code folders (or the flat layout's
    /// packages) are made: the destination field's, else defaultOutputBase.
    std::filesystem::path outputBase() const;
    /// Beside the program when that folder is writable, else the documents folder.
    std::filesystem::path defaultOutputBase() const;
    /// Clears the icon, as its remove button does.
    void removeIcon();
    /// Takes `paths` as if chosen: one package, disc or playlist is opened;
    /// several discs become the game's disc list; a picture dropped on
    /// `slot` goes there.
    void openDropped(const QStringList &paths, std::optional<AssetSlot> slot = std::nullopt);
    /// Opens the files named on the program's command line (relative to
    /// the working folder) as if dropped on the window.
    void openArguments(const QStringList &arguments);
    /// Sizes the window to its contents within the screen's available
    /// area (never below its minimum) and centres it there.
    void fitToScreen();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void restoreSettings();
    void retranslate();
    void setBusy(bool busy);

    Ui::MainWindow m_ui;
    Dialogs &m_dialogs;
    QString m_programFolder;
    DiscPanel *m_discs = nullptr;
    OutputChoice *m_output = nullptr;
    AssetsPanel *m_assets = nullptr;
    OperationsController *m_operations = nullptr;
    ManualWindow *m_manual = nullptr;
    BatchWindow *m_batch = nullptr;
};

} // namespace ebf

#pragma once

#include "eboot/load_eboot.h"
#include "latest_task.h"
#include "plan/build_plan.h"
#include "ui_main_window.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace ebf {

class Dialogs;

/// The main window's input: the chosen disc images (or the package being
/// edited), the disc list with the warnings of its plan, title and code,
/// and the status line that says where the tracks come from. Plans the
/// chosen discs through the core on a thread of its own as soon as they
/// are chosen, so a refusal or a warning is said before any build; that
/// plan is the one the build runs. Works on widgets of the window's form;
/// owned by the window.
class DiscPanel : public QObject {
    Q_OBJECT
public:
    /// `ui` and `dialogs` outlive the panel; `window` parents its dialogs.
    DiscPanel(Ui::MainWindow &ui, Dialogs &dialogs, QWidget *window);

    bool sourceIsEboot() const { return m_loaded.has_value(); }
    const std::optional<LoadedPackage> &loadedPackage() const { return m_loaded; }
    /// The package being edited after a change to it (an update, a repack).
    void setLoadedPackage(LoadedPackage package);
    /// The discs a build would pack, in order.
    const QStringList &discs() const { return m_discs; }
    /// The chosen discs as paths, in order.
    std::vector<std::filesystem::path> discPaths() const;
    /// The plan of the chosen discs, as the disc list shows it; nullptr
    /// while they are read, when they were refused, or for a package.
    std::shared_ptr<const BuildPlan> plan() const { return m_plan; }
    /// Whether the chosen discs are being read for their plan.
    bool isPlanning() const { return m_planner->isRunning(); }
    /// Whether the start button may start: a package is loaded, or the
    /// chosen discs are planned and none was refused.
    bool canStart() const;
    /// Says before any build that blocks will be stored undeflated.
    void setCompressionOff(bool off);
    /// Shows, or stops showing, the hint that a build used the stand-in parts.
    void setBaseHint(bool visible);
    /// Enables or disables choosing another input.
    void setEditable(bool editable);
    /// Words the buttons, list and status line in the current language.
    void retranslate();

    /// Asks for a disc image, cue sheet, playlist, CHD, ECM or package.
    void chooseInput();
    /// Takes `path` as the input: a package is loaded, a playlist gives the
    /// discs, one track file of a cue set offers its cue sheet.
    void openInput(const QString &path);
    /// Makes `discs` the game's discs, `shown` in the input field.
    void useDiscs(const QStringList &discs, const QString &shown);
    /// Adds disc images to the game's discs (at most five).
    void addDiscs();
    /// Moves the selected disc one place up or down.
    void moveDisc(int step);
    /// Removes the selected disc.
    void removeDisc();
    /// Asks for the LibCrypt key of the selected disc (the only one when
    /// none is selected): four hex digits, "none", or nothing to read it
    /// from the files beside the disc.
    void chooseLibCryptKey();
    /// The keys typed for the discs, in their order (nullopt: read from files).
    const std::vector<std::optional<std::uint16_t>> &libCryptKeys() const { return m_keys; }

signals:
    /// A package was opened for editing; its pictures are to be shown.
    void packageOpened(const LoadedPackage &package);
    /// Another input was chosen: what the last job showed is over.
    void inputChosen();
    /// canStart() may have changed.
    void readinessChanged();

private:
    void openPackage(const QString &path);
    void showSourceKind();
    /// Plans a build of the chosen discs: a refusal is shown at once. With
    /// `fillFields` and "自动检测", title and code fill their fields and a
    /// defaulted code is warned of; a disc list edited later keeps them.
    void planChosenDiscs(bool fillFields = true);
    void takePlan(Result<BuildPlan> planned, bool fillFields);
    void showDiscs();
    void showStatus();
    /// The warnings the build would give, as the fields now are.
    void showNotices();

    Ui::MainWindow &m_ui;
    Dialogs &m_dialogs;
    QWidget *m_window;
    std::optional<LoadedPackage> m_loaded;
    /// The plan of the chosen discs, or of the last build; its discs stay open.
    std::shared_ptr<const BuildPlan> m_plan;
    /// The discs a build packs, in order; one for most games.
    QStringList m_discs;
    /// One per disc of m_discs: the LibCrypt key typed for it, if any.
    std::vector<std::optional<std::uint16_t>> m_keys;
    /// Why the chosen discs cannot be built, when they cannot.
    std::optional<Error> m_refusal;
    LatestTask *m_planner;
    bool m_editable = true;
    /// CheckComp, TxtComp, UDComp as they were when a job locked them.
    std::array<bool, 3> m_compressionEnabled{};
    bool m_compressionOff = false;
    bool m_baseHintVisible = false;
};

} // namespace ebf

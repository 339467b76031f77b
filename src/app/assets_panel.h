#pragma once

#include "assets/asset_slots.h"
#include "ui_main_window.h"

#include <QObject>
#include <QPoint>

#include <optional>

namespace ebf {

class Dialogs;
enum class FileKind;

/// The main window's pictures, icon video and sound: the slots a build or
/// update stores, their views, and the buttons that set and clear them.
/// Works on widgets of the window's form; owned by the window.
class AssetsPanel : public QObject {
    Q_OBJECT
public:
    /// `ui` and `dialogs` outlive the panel; `window` parents its dialogs.
    AssetsPanel(Ui::MainWindow &ui, Dialogs &dialogs, QWidget *window);

    const AssetSlots &assets() const { return m_slots; }
    /// The program's defaults in every slot, shown.
    void reset();
    /// Shows the slots of a loaded package; the warning view keeps its
    /// picture when the package has none.
    void showPackageAssets(const AssetSlots &assets);
    /// Converts the picture at `path` for `slot` (asking whether to fit it
    /// when its size is not the slot's); a failure is reported.
    void importPicture(AssetSlot slot, const QString &path);
    /// The slot of the picture tab in sight.
    AssetSlot activePageSlot() const;
    /// The picture slot shown under `point` (window coordinates), if any.
    std::optional<AssetSlot> slotAt(QPoint point) const;
    /// Whether the picture tab in sight takes pictures (the disc tab does not).
    bool pageTakesPictures() const;
    /// Enables or disables every button that changes a slot.
    void setEditable(bool editable);
    /// Words the whole-file slots' state in the current language.
    /// Words the panel in the current language; the default PIC0 and
    /// warning of a new package follow it.
    void retranslate();
    void showWholeFiles();

    void chooseIcon();
    void removeIcon();
    /// Sets the picture of the active picture tab.
    void choosePicture();
    void removePicture();
    void choosePmf();
    void removePmf();
    void chooseSound();
    void removeSound();

private:
    void showSlot(AssetSlot slot);
    /// Redraws the PSP preview from the pictures and the title field.
    void showPreview();
    QLabel *viewFor(AssetSlot slot) const;
    void choosePictureFor(AssetSlot slot);
    void setWholeFile(AssetSlot slot, QLabel *label, FileKind kind);

    Ui::MainWindow &m_ui;
    Dialogs &m_dialogs;
    QWidget *m_window;
    AssetSlots m_slots;
    /// False while a job runs: it has its own copy of the pictures.
    bool m_editable = true;
    /// The slots hold a loaded package's pictures, not a new one's.
    bool m_packageAssets = false;
};

} // namespace ebf

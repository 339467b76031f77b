#include "disc_panel.h"

#include "dialogs.h"
#include "local_path.h"
#include "window_texts.h"

#include "common/file_names.h"
#include "disc/cue_disc.h"
#include "eboot/update_eboot.h"
#include "game/playlist.h"

#include <QDir>
#include <QTabWidget>

namespace ebf {

DiscPanel::DiscPanel(Ui::MainWindow &ui, Dialogs &dialogs, QWidget *window)
    : QObject(window), m_ui(ui), m_dialogs(dialogs), m_window(window), m_planner(new LatestTask(this))
{
    connect(m_planner, &LatestTask::runningChanged, this, [this] {
        showStatus();
        emit readinessChanged();
    });
    // The warnings follow the fields: a typed code ends the default's.
    connect(m_ui.TxtTitle, &QLineEdit::textChanged, this, &DiscPanel::showNotices);
    connect(m_ui.TxtCode, &QLineEdit::textChanged, this, &DiscPanel::showNotices);
    connect(m_ui.BtnSel, &QPushButton::clicked, this, &DiscPanel::chooseInput);
    connect(m_ui.BtnDiscAdd, &QPushButton::clicked, this, &DiscPanel::addDiscs);
    connect(m_ui.BtnDiscUp, &QPushButton::clicked, this, [this] { moveDisc(-1); });
    connect(m_ui.BtnDiscDown, &QPushButton::clicked, this, [this] { moveDisc(1); });
    connect(m_ui.BtnDiscRemove, &QPushButton::clicked, this, &DiscPanel::removeDisc);
    connect(m_ui.BtnDiscKey, &QPushButton::clicked, this, &DiscPanel::chooseLibCryptKey);
}

void DiscPanel::setLoadedPackage(LoadedPackage package)
{
    m_loaded = std::move(package);
    showDiscs();
}

std::vector<std::filesystem::path> DiscPanel::discPaths() const
{
    std::vector<std::filesystem::path> paths;
    for (const QString &disc : m_discs)
        paths.push_back(toPath(disc));
    return paths;
}

bool DiscPanel::canStart() const
{
    if (m_loaded)
        return true;
    return !m_discs.isEmpty() && m_plan && !isPlanning();
}

void DiscPanel::setCompressionOff(bool off)
{
    m_compressionOff = off;
    showNotices();
}

void DiscPanel::setBaseHint(bool visible)
{
    m_baseHintVisible = visible;
    showStatus();
}

void DiscPanel::setEditable(bool editable)
{
    // A running job has its own copy of all of these; changing them now
    // would change nothing it writes.
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.BtnSel, m_ui.TxtTitle, m_ui.TxtCode, m_ui.CheckAuto})
        w->setEnabled(editable);
    // The compression controls come back as they were before the job.
    const std::array<QWidget *, 3> compression{m_ui.CheckComp, m_ui.TxtComp, m_ui.UDComp};
    if (m_editable && !editable) {
        for (std::size_t n = 0; n < compression.size(); ++n) {
            m_compressionEnabled[n] = compression[n]->isEnabled();
            compression[n]->setEnabled(false);
        }
    } else if (!m_editable && editable) {
        for (std::size_t n = 0; n < compression.size(); ++n)
            compression[n]->setEnabled(m_compressionEnabled[n]);
    }
    m_editable = editable;
    showDiscs();
}

void DiscPanel::retranslate()
{
    showSourceKind();
    showDiscs();
    showStatus();
    showNotices();
}

void DiscPanel::showSourceKind()
{
    const bool eboot = sourceIsEboot();
    m_ui.BtnGO->setText(eboot ? Texts::update() : Texts::build());
    m_ui.BtnExt->setVisible(eboot);
    m_ui.BtnVerify->setVisible(eboot);
    // Locked by a running job, they come back as the job's end finds them.
    if (!m_editable) {
        m_compressionEnabled.fill(!eboot);
        return;
    }
    m_ui.CheckComp->setEnabled(!eboot);
    m_ui.TxtComp->setEnabled(!eboot);
    m_ui.UDComp->setEnabled(!eboot);
}

void DiscPanel::chooseInput()
{
    const QString path = m_dialogs.openFile(m_window, FileKind::Input);
    if (!path.isEmpty())
        openInput(path);
}

void DiscPanel::openInput(const QString &path)
{
    if (lowerExtension(toPath(path)) == ".pbp") {
        openPackage(path);
        return;
    }
    // A playlist is read by the plan, as the command line's is; its discs
    // take its place in the list when the plan comes back.
    if (lowerExtension(toPath(path)) == ".m3u") {
        useDiscs(QStringList{path}, path);
        return;
    }
    QString chosen = path;
    // One track file of a several-file set cannot be converted alone: offer
    // the cue sheet that describes the whole disc.
    if (lowerExtension(toPath(path)) != ".cue") {
        if (const auto set = findCueSheetsNaming(toPath(path)).setOf) {
            const QString cue = QString::fromStdString(utf8Name(*set));
            const auto answer = m_dialogs.message(m_window, Texts::captionWarning(), Texts::partOfDiscSet(cue),
                                                  QMessageBox::Yes | QMessageBox::No);
            if (answer == QMessageBox::Yes)
                chosen = cue;
        }
    }
    useDiscs(QStringList{chosen}, chosen);
}

void DiscPanel::useDiscs(const QStringList &discs, const QString &shown)
{
    // As the system writes names: with backslashes on Windows.
    m_ui.TxtSel->setText(QDir::toNativeSeparators(shown));
    m_ui.TxtSel->setToolTip(QDir::toNativeSeparators(shown));
    m_discs = discs;
    m_keys.assign(static_cast<std::size_t>(discs.size()), std::nullopt);
    m_ui.BtnGO->setVisible(true);
    m_loaded.reset();
    showSourceKind();
    planChosenDiscs();
}

void DiscPanel::openPackage(const QString &path)
{
    auto loaded = loadEboot(toPath(path));
    // Reading never writes; putting back what a cut-off update changed is
    // the user's choice, as running the update again would be.
    if (!loaded && loaded.error().code == ErrorCode::InterruptedUpdate &&
        m_dialogs.message(m_window, Texts::captionWarning(), Texts::interruptedUpdateQuestion(path),
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        if (auto prepared = prepareForUpdate(toPath(path)); !prepared) {
            reportFailure(m_dialogs, m_window, prepared.error());
            return;
        }
        loaded = loadEboot(toPath(path));
    }
    if (!loaded) {
        // The window stays as it was: nothing may work on a package that
        // could not be read.
        reportFailure(m_dialogs, m_window, loaded.error());
        return;
    }
    m_ui.TxtSel->setText(QDir::toNativeSeparators(path));
    m_ui.TxtSel->setToolTip(QDir::toNativeSeparators(path));
    m_ui.BtnGO->setVisible(true);
    m_loaded = std::move(loaded).value();
    // A plan of discs chosen before is of no use to the package.
    m_planner->discard();
    m_plan.reset();
    m_refusal.reset();
    emit inputChosen();
    showSourceKind();
    showDiscs();
    showStatus();
    showNotices();
    emit readinessChanged();
    m_ui.TxtCode->setText(QString::fromStdString(m_loaded->gameCode));
    m_ui.TxtTitle->setText(QString::fromStdString(m_loaded->title));
    emit packageOpened(*m_loaded);
}

void DiscPanel::planChosenDiscs(bool fillFields)
{
    BuildOverrides overrides;
    // Title and code are read whenever the box says so; what the user typed
    // over them is laid on the plan when the build starts (renamePlan).
    overrides.noAuto = !m_ui.CheckAuto->isChecked();
    overrides.libCryptKeys = m_keys;
    m_plan.reset();
    m_refusal.reset();
    emit inputChosen();
    auto planned = std::make_shared<std::optional<Result<BuildPlan>>>();
    m_planner->run(
        [paths = discPaths(), overrides, planned] {
            NullProgress silent;
            *planned = planBuild(paths, overrides, silent);
        },
        [this, planned, fillFields](const std::optional<Error> &fault) {
            takePlan(fault ? Result<BuildPlan>(*fault) : std::move(**planned), fillFields);
        });
    showDiscs();
    showNotices();
}

void DiscPanel::takePlan(Result<BuildPlan> planned, bool fillFields)
{
    if (!planned) {
        m_refusal = planned.error();
        showDiscs();
        showNotices();
        emit readinessChanged();
        // Said when the discs are chosen, not only when the build is asked for.
        reportFailure(m_dialogs, m_window, planned.error());
        return;
    }
    if (planned.value().playlist) {
        m_discs.clear();
        for (const PlannedDisc &disc : planned.value().discs)
            m_discs << QString::fromStdString(utf8Name(disc.input));
        m_keys.assign(static_cast<std::size_t>(m_discs.size()), std::nullopt);
    }
    if (fillFields && m_ui.CheckAuto->isChecked()) {
        m_ui.TxtTitle->setText(QString::fromStdString(planned.value().title));
        m_ui.TxtCode->setText(QString::fromStdString(planned.value().gameCode));
    }
    m_plan = std::make_shared<const BuildPlan>(std::move(planned).value());
    // The list shows each disc's LibCrypt key, which the plan found.
    showDiscs();
    showStatus();
    showNotices();
    emit readinessChanged();
    // Newly chosen discs with something to say: the warnings come into sight.
    if (fillFields && m_ui.ListNotices->count() > 0)
        m_ui.PicPage->setCurrentWidget(m_ui.DiscSheet);
}

void DiscPanel::showNotices()
{
    m_ui.ListNotices->clear();
    QStringList lines;
    if (m_plan && !sourceIsEboot()) {
        // As the build would see the fields now; a field it would refuse
        // leaves the plan's own warnings, and the refusal comes on starting.
        const std::string title = m_ui.TxtTitle->text().toStdString();
        const std::string code = m_ui.TxtCode->text().toStdString();
        auto renamed = renamePlan(*m_plan, title, code, !m_ui.CheckAuto->isChecked());
        const BuildPlan &shown = renamed ? renamed.value() : *m_plan;
        for (const PlanNotice &notice : shown.notices)
            lines << Texts::planNoticeOfDisc(notice, shown.discs.size());
    }
    if (m_compressionOff && !sourceIsEboot() && !m_discs.isEmpty())
        lines << Texts::storedBlocksWarning();
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(line, m_ui.ListNotices);
        item->setToolTip(line);
    }
    m_ui.LabelNotices->setVisible(!lines.isEmpty());
    m_ui.ListNotices->setVisible(!lines.isEmpty());
    showStatus();
}

void DiscPanel::showStatus()
{
    QStringList parts;
    if (isPlanning() && !sourceIsEboot())
        parts << Texts::readingDiscs();
    if (m_plan && !sourceIsEboot()) {
        for (const PlannedDisc &disc : m_plan->discs)
            parts << Texts::tracksRead(disc, m_plan->discs.size());
    }
    if (const int warnings = m_ui.ListNotices->count(); warnings > 0)
        parts << Texts::warningsBesideDiscs(warnings);
    if (m_baseHintVisible)
        parts << Texts::noBaseStatus();
    m_ui.TxtStatus->setText(parts.join(QStringLiteral("  ·  ")));
    m_ui.TxtStatus->setToolTip(m_baseHintVisible ? Texts::noBaseHint() : QString());
}

void DiscPanel::showDiscs()
{
    const int selected = m_ui.ListDiscs->currentRow();
    m_ui.ListDiscs->clear();
    const QString line = QStringLiteral("%1: %2  ·  %3");
    if (m_loaded) {
        for (std::size_t n = 0; n < m_loaded->discs.size(); ++n) {
            const PsisoHeader &header = m_loaded->discs[n].header;
            m_ui.ListDiscs->addItem(line.arg(n + 1)
                                        .arg(QString::fromStdString(header.gameCode()))
                                        .arg(Texts::storedLibCrypt(header.libCryptWord)));
        }
    } else {
        for (int n = 0; n < m_discs.size(); ++n) {
            // The plan may be of other discs for a moment, while the list changes.
            const auto i = static_cast<std::size_t>(n);
            const bool planned = m_plan && i < m_plan->discs.size() && m_plan->discs[i].input == toPath(m_discs[n]);
            // A refusal of one disc of several names it; any other concerns them all.
            const bool refused = m_refusal && (m_refusal->disc == 0 || m_refusal->disc == i + 1);
            if (refused) {
                const QString reason = Texts::error(*m_refusal);
                auto *item = new QListWidgetItem(
                    line.arg(n + 1).arg(m_discs[n]).arg(Texts::cannotBuild(reason.section(QLatin1Char('\n'), 0, 0))),
                    m_ui.ListDiscs);
                item->setForeground(Qt::red);
                item->setToolTip(reason);
            } else {
                m_ui.ListDiscs->addItem(
                    planned ? line.arg(n + 1).arg(m_discs[n]).arg(Texts::libCrypt(m_plan->discs[i].libCrypt))
                            : QStringLiteral("%1: %2").arg(n + 1).arg(m_discs[n]));
            }
        }
    }
    if (selected >= 0 && selected < m_ui.ListDiscs->count())
        m_ui.ListDiscs->setCurrentRow(selected);
    const bool editable = !sourceIsEboot() && m_editable;
    for (QPushButton *button : {m_ui.BtnDiscAdd, m_ui.BtnDiscUp, m_ui.BtnDiscDown, m_ui.BtnDiscRemove, m_ui.BtnDiscKey})
        button->setEnabled(editable);
    m_ui.TxtDiscCount->setText(Texts::discCount(m_ui.ListDiscs->count()));
}

void DiscPanel::addDiscs()
{
    const QStringList paths = m_dialogs.openFiles(m_window, FileKind::Disc);
    if (paths.isEmpty())
        return;
    if (sourceIsEboot()) {
        m_loaded.reset();
        m_discs.clear();
        showSourceKind();
    }
    // The first discs are chosen as "选择 ISO/PBP" chooses one; later ones join them.
    if (m_discs.isEmpty()) {
        useDiscs(paths, paths.front());
        return;
    }
    m_discs << paths;
    m_keys.resize(static_cast<std::size_t>(m_discs.size()), std::nullopt);
    showDiscs();
    planChosenDiscs(false);
}

void DiscPanel::moveDisc(int step)
{
    const int row = m_ui.ListDiscs->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_discs.size())
        return;
    m_discs.swapItemsAt(row, to);
    std::swap(m_keys[static_cast<std::size_t>(row)], m_keys[static_cast<std::size_t>(to)]);
    showDiscs();
    m_ui.ListDiscs->setCurrentRow(to);
    planChosenDiscs(false);
}

void DiscPanel::removeDisc()
{
    const int row = m_ui.ListDiscs->currentRow();
    if (row < 0 || row >= m_discs.size() || m_discs.size() == 1)
        return;
    m_discs.removeAt(row);
    m_keys.erase(m_keys.begin() + row);
    showDiscs();
    planChosenDiscs(false);
}

void DiscPanel::chooseLibCryptKey()
{
    int row = m_ui.ListDiscs->currentRow();
    if (row < 0 && m_discs.size() == 1)
        row = 0;
    if (row < 0 || row >= m_discs.size())
        return;
    const auto disc = static_cast<std::size_t>(row);
    const std::optional<std::uint16_t> current = m_keys[disc];
    QString initial;
    if (current)
        initial = *current == 0 ? QStringLiteral("none")
                                : QStringLiteral("%1").arg(*current, 4, 16, QLatin1Char('0')).toUpper();
    const auto typed =
        m_dialogs.text(m_window, Texts::libCryptKeyCaption(), Texts::libCryptKeyQuestion(disc + 1), initial);
    if (!typed)
        return;
    const QString text = typed->trimmed();
    if (text.isEmpty()) {
        m_keys[disc] = std::nullopt;
    } else if (const auto key = parseLibCryptKey(text.toStdString())) {
        m_keys[disc] = key;
    } else {
        m_dialogs.message(m_window, Texts::captionError(), Texts::libCryptKeyRefusal(text));
        return;
    }
    planChosenDiscs(false);
}

} // namespace ebf

#include "batch_window.h"
#include "common/file_names.h"

#include "output_choice.h"
#include "program_settings.h"

#include "dialogs.h"
#include "dropped_files.h"
#include "language.h"
#include "local_path.h"
#include "window_texts.h"

#include "batch_wording.h"
#include "error_wording.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStringList>

#include <cassert>
#include <memory>

namespace ebf {

namespace {

/// The first line of an error's text: what went wrong, without where.
/// A failure of the game listed from `input`, as its row shows it.
QString failureCell(const Error &error, const std::filesystem::path &input)
{
    return QString::fromStdString(
        batchFailureCell(error, input, errorWords(error, wordingLanguage()), wordingLanguage()));
}

// Used for the file, size and result cells. Title and code get ordinary items, because games()
// reads the user's edits from them.
QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

BatchWindow::BatchWindow(Dialogs &dialogs, std::function<std::optional<BuildSettings>()> settings,
                         std::function<std::filesystem::path()> defaultOutput, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(std::move(settings))
{
    m_ui.setupUi(this);
    m_output =
        new OutputChoice({ebf::settings::BATCH_OUTPUT_FOLDER, ebf::settings::BATCH_OUTPUT_LAYOUT}, m_ui.TxtBatchOutput,
                         m_ui.BtnBatchOutput, m_ui.BatchLayoutBox, m_dialogs, this, std::move(defaultOutput));
    setAcceptDrops(true);
    m_ui.TableGames->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    for (Column column : {TitleColumn, CodeColumn, LibCryptColumn, SizeColumn})
        m_ui.TableGames->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    QFont bold = font();
    bold.setBold(true);
    m_ui.BtnBatchStart->setFont(bold);

    connect(m_ui.BtnAddFolder, &QPushButton::clicked, this, &BatchWindow::addFolder);
    connect(m_ui.BtnAddFiles, &QPushButton::clicked, this, &BatchWindow::addFiles);
    connect(m_ui.BtnClear, &QPushButton::clicked, this, &BatchWindow::clearList);
    connect(m_ui.BtnBatchStart, &QPushButton::clicked, this, &BatchWindow::startOrStop);
    connect(m_ui.BtnBatchClose, &QPushButton::clicked, this, &BatchWindow::reject);
    connect(&m_jobs, &JobRunner::rangeChanged, m_ui.BatchProgress,
            [this](int maximum) { m_ui.BatchProgress->setRange(0, maximum); });
    connect(&m_jobs, &JobRunner::positionChanged, m_ui.BatchProgress, &QProgressBar::setValue);
    connect(&m_jobs, &JobRunner::faulted, this, [this](const Error &error) { reportFailure(m_dialogs, this, error); });
    connect(&m_jobs, &JobRunner::busyChanged, this, &BatchWindow::setBusy);
}

BatchWindow::~BatchWindow()
{
    // The worker's functions hold a pointer to this window, so the job must have ended before the
    // members and widgets go.
    m_jobs.cancelAndWait();
}

// Builds the list from the stored games, but with title and code as they stand in the table now. A
// code typed as " abcd12345 " becomes "ABCD12345"; the title is taken exactly as typed. The stored
// game keeps its listed code, which showResult needs to tell whether the user changed it.
std::vector<BatchGame> BatchWindow::games() const
{
    std::vector<BatchGame> games;
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        BatchGame game = m_rows[static_cast<std::size_t>(row)].game;
        game.title = m_ui.TableGames->item(row, TitleColumn)->text().toStdString();
        game.gameCode = m_ui.TableGames->item(row, CodeColumn)->text().trimmed().toUpper().toStdString();
        games.push_back(std::move(game));
    }
    return games;
}

void BatchWindow::addFolder()
{
    const QString folder = m_dialogs.openFolder(this, FileKind::BatchFolder);
    if (!folder.isEmpty())
        addPaths({folder});
}

void BatchWindow::addFiles()
{
    addPaths(m_dialogs.openFiles(this, FileKind::Games));
}

// Does nothing while a job runs. Otherwise it lists the games on the worker and adds the new ones
// to the table when the listing is done.
void BatchWindow::addPaths(const QStringList &paths)
{
    if (isBusy())
        return;
    std::vector<std::filesystem::path> inputs;
    for (const QString &path : paths)
        inputs.push_back(toPath(path));
    // Reading every disc of a large collection takes a while: on the worker,
    // with the progress bar, and the window answers meanwhile.
    auto found = std::make_shared<std::vector<BatchGame>>();
    // The checkbox is read here, before the job starts, since widgets may be used only on the
    // window's thread. The shared pointer keeps the found games alive for both functions: the
    // first fills the vector, the second reads it.
    m_jobs.start([inputs, recursive = m_ui.CheckRecursive->isChecked(),
                  found](ProgressSink &progress) { *found = listGames(inputs, recursive, progress); },
                 [this, found] {
                     for (const BatchGame &game : *found) {
                         // Compares the stored paths as they are. Because addRow extends m_rows at
                         // once, this also catches a path that occurs twice within the same
                         // listing.
                         const bool listed = std::any_of(m_rows.begin(), m_rows.end(),
                                                         [&](const Row &row) { return row.game.input == game.input; });
                         if (!listed)
                             addRow(game);
                     }
                     // The counts of an earlier batch no longer describe the list, and showStatus
                     // would prefer them to the number of games.
                     m_summary.reset();
                     showStatus();
                 });
}

void BatchWindow::addRow(const BatchGame &game)
{
    m_rows.push_back(Row{game, {}});
    const int row = m_ui.TableGames->rowCount();
    m_ui.TableGames->insertRow(row);
    auto *file = fixedItem(QString::fromStdString(utf8Name(game.input.filename())));
    file->setToolTip(QString::fromStdString(utf8Name(game.input)));
    m_ui.TableGames->setItem(row, FileColumn, file);
    m_ui.TableGames->setItem(row, TitleColumn, new QTableWidgetItem(QString::fromStdString(game.title)));
    m_ui.TableGames->setItem(row, CodeColumn, new QTableWidgetItem(QString::fromStdString(game.gameCode)));
    // Each disc's key as the plan found it, so a protected game is seen before it is built.
    m_ui.TableGames->setItem(row, LibCryptColumn,
                             fixedItem(QString::fromStdString(batchLibCryptCell(game.libCryptKeys()))));
    m_ui.TableGames->setItem(row, SizeColumn, fixedItem(QString()));
    m_ui.TableGames->setItem(row, ResultColumn, fixedItem(QString()));
    showResult(row);
}

void BatchWindow::clearList()
{
    if (isBusy())
        return;
    // Both sides are emptied together to keep rows and games paired.
    m_rows.clear();
    m_summary.reset();
    m_ui.TableGames->setRowCount(0);
    showStatus();
}

void BatchWindow::showOutcome(int row, const BatchGameOutcome &outcome)
{
    assert(row >= 0 && static_cast<std::size_t>(row) < m_rows.size());
    m_rows[static_cast<std::size_t>(row)].outcome = outcome;
    showResult(row);
}

void BatchWindow::showResult(int row)
{
    const BatchGame &game = m_rows[static_cast<std::size_t>(row)].game;
    const BatchGameOutcome &outcome = m_rows[static_cast<std::size_t>(row)].outcome;
    // The default code stands until the user types another into the row.
    const bool defaultCode = game.codeSource() == ValueSource::Default &&
                             m_ui.TableGames->item(row, CodeColumn)->text() == QString::fromStdString(game.gameCode);
    const std::filesystem::path earlier =
        outcome.sameCodeAs ? m_rows[*outcome.sameCodeAs].game.input.filename() : std::filesystem::path();
    // A failed build, or why the input was no game when it was listed.
    const Error *failure = outcome.error ? &*outcome.error : game.problem ? &*game.problem : nullptr;
    QStringList details;
    if (failure) {
        details << failureCell(*failure, game.input);
    } else {
        for (const std::string &detail : batchOutcomeDetails(outcome, defaultCode, earlier, wordingLanguage()))
            details << QString::fromStdString(detail);
    }
    QString result = details.join(QStringLiteral("; "));
    if (outcome.kind != BatchGameOutcome::Kind::NotBuilt) {
        result = QString::fromStdString(batchResultWords(outcome.kind, wordingLanguage())) +
                 (details.isEmpty() ? QString() : QStringLiteral(": ") + result);
    }
    // A long path cuts the cell short; the pointer shows the whole failure.
    QString why;
    if (failure) {
        why = Texts::error(*failure);
    } else {
        for (const PlanNotice &notice : game.notices())
            why += (why.isEmpty() ? QString() : QStringLiteral("\n")) + Texts::planNotice(notice);
    }
    m_ui.TableGames->item(row, ResultColumn)->setText(result);
    m_ui.TableGames->item(row, ResultColumn)->setToolTip(why);
    m_ui.TableGames->item(row, SizeColumn)
        ->setText(outcome.kind == BatchGameOutcome::Kind::Built ? QString::number(outcome.packageSize) : QString());
}

void BatchWindow::showStatus()
{
    if (m_summary)
        m_ui.TxtBatchStatus->setText(QString::fromStdString(
            batchSummaryWords(static_cast<std::size_t>(m_summary->built), static_cast<std::size_t>(m_summary->notBuilt),
                              wordingLanguage())));
    else if (m_rows.empty())
        m_ui.TxtBatchStatus->clear();
    else
        m_ui.TxtBatchStatus->setText(Texts::batchCount(static_cast<int>(m_rows.size())));
}

void BatchWindow::startOrStop()
{
    // While a list is read or the games are built, the button stops it.
    if (isBusy())
        m_jobs.cancelAndWait();
    else
        startBatch();
}

void BatchWindow::startBatch()
{
    if (isBusy() || m_rows.empty())
        return;
    const auto settings = m_settings();
    if (!settings)
        return;
    const std::vector<BatchGame> list = games();
    BuildSettings chosen = *settings;
    chosen.outputBase = m_output->packageBase();
    chosen.layout = m_output->layout();
    // One question for every package the batch would replace.
    QStringList existing;
    for (const BatchGame &game : list) {
        if (game.problem || game.gameCode.empty())
            continue;
        if (const auto there = existingPackage(chosen.outputBase, game.gameCode, game.title, chosen.layout))
            existing << Texts::existingPackageLine(there->path, there->title, there->gameCode);
    }
    if (!existing.isEmpty()) {
        const auto answer = m_dialogs.message(this, Texts::captionWarning(),
                                              Texts::replacePackagesQuestion(existing.join(QLatin1Char('\n'))),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        chosen.replaceExisting = answer == QMessageBox::Yes;
    }
    for (int row = 0; row < static_cast<int>(list.size()); ++row)
        showOutcome(row, BatchGameOutcome{});
    m_summary.reset();
    showStatus();
    auto outcomes = std::make_shared<std::vector<BatchGameOutcome>>();
    m_jobs.start(
        [this, list, settings = chosen, outcomes](ProgressSink &progress) {
            BatchObserver observer;
            // Each row is filled in as its game ends, on the window's thread.
            observer.finished = [this](std::size_t n, const BatchGameOutcome &outcome) {
                QMetaObject::invokeMethod(
                    this, [this, row = static_cast<int>(n), outcome] { showOutcome(row, outcome); },
                    Qt::QueuedConnection);
            };
            *outcomes = runBatch(list, settings, progress, observer);
        },
        [this, outcomes] {
            const auto built = static_cast<int>(std::count_if(outcomes->begin(), outcomes->end(), [](const auto &o) {
                return o.kind == BatchGameOutcome::Kind::Built;
            }));
            const int total = static_cast<int>(outcomes->size());
            m_summary = Summary{built, total - built};
            showStatus();
            m_dialogs.message(this, built == total ? Texts::captionSuccess() : Texts::captionWarning(),
                              m_ui.TxtBatchStatus->text());
        });
}

// The start button is not in the list because it serves as the stop button during a job. The table
// stays enabled, so it can still be scrolled, but its cells cannot be edited until the job ends.
void BatchWindow::setBusy(bool busy)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_ui.BtnAddFolder, m_ui.BtnAddFiles, m_ui.BtnClear, m_ui.CheckRecursive,
                                          m_ui.TxtBatchOutput, m_ui.BtnBatchOutput, m_ui.BatchLayoutBox})
        w->setEnabled(!busy);
    m_ui.BtnBatchStart->setText(busy ? Texts::stop() : Texts::startBatch());
    m_ui.TableGames->setEditTriggers(busy ? QAbstractItemView::NoEditTriggers
                                          : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed);
    setAcceptDrops(!busy);
}

void BatchWindow::closeEvent(QCloseEvent *event)
{
    // Closing stops the batch after cleaning up the game being built;
    // finished games stay.
    m_jobs.cancelAndWait();
    QDialog::closeEvent(event);
}

// The Close button and the Escape key both arrive here, so the job is stopped before the dialog is
// dismissed.
void BatchWindow::reject()
{
    m_jobs.cancelAndWait();
    QDialog::reject();
}

void BatchWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui.retranslateUi(this);
        m_output->retranslate();
        // Must follow retranslateUi, which puts the form's own texts back; during a job the start
        // button would otherwise lose its stop wording.
        setBusy(isBusy());
        // The rows and the status line were worded when they were filled in.
        for (int row = 0; row < m_ui.TableGames->rowCount(); ++row)
            showResult(row);
        showStatus();
    }
    QDialog::changeEvent(event);
}

void BatchWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without usable files is not accepted, so Qt does not deliver its drop to this window.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void BatchWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    addPaths(droppedFiles(event->mimeData()));
}

} // namespace ebf

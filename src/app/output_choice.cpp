#include "output_choice.h"
#include "common/file_names.h"

#include "dialogs.h"
#include "local_path.h"
#include "program_settings.h"
#include "window_texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace ebf {

OutputChoice::OutputChoice(OutputKeys keys, QLineEdit *folder, QPushButton *browse, QComboBox *layout, Dialogs &dialogs,
                           QWidget *window, std::function<std::filesystem::path()> fallback)
    : QObject(window), m_keys(keys), m_folder(folder), m_layout(layout), m_dialogs(dialogs), m_window(window),
      m_fallback(std::move(fallback))
{
    retranslate();
    ProgramSettings settings;
    m_folder->setText(settings.value(m_keys.folder).toString());
    m_layout->setCurrentIndex(settings.value(m_keys.layout).toString() == QStringLiteral("flat") ? 1 : 0);
    m_folder->setPlaceholderText(QString::fromStdString(utf8Name(m_fallback())));
    connect(browse, &QPushButton::clicked, this, &OutputChoice::browse);
    connect(m_folder, &QLineEdit::editingFinished, this, &OutputChoice::remember);
    connect(m_layout, &QComboBox::currentIndexChanged, this, &OutputChoice::remember);
}

std::filesystem::path OutputChoice::packageBase() const
{
    const QString chosen = m_folder->text().trimmed();
    return chosen.isEmpty() ? m_fallback() : packageBaseFor(toPath(chosen), layout());
}

OutputLayout OutputChoice::layout() const
{
    return m_layout->currentIndex() == 1 ? OutputLayout::Flat : OutputLayout::PspFolders;
}

void OutputChoice::retranslate()
{
    const int index = m_layout->currentIndex();
    const QSignalBlocker quiet(m_layout);
    m_layout->clear();
    m_layout->addItem(Texts::pspLayout());
    m_layout->addItem(Texts::flatLayout());
    m_layout->setCurrentIndex(index < 0 ? 0 : index);
}

void OutputChoice::browse()
{
    const QString chosen = m_dialogs.openFolder(m_window, FileKind::Output);
    if (chosen.isEmpty())
        return;
    m_folder->setText(chosen);
    remember();
}

void OutputChoice::remember()
{
    ProgramSettings settings;
    settings.setValue(m_keys.folder, m_folder->text().trimmed());
    settings.setValue(m_keys.layout, layout() == OutputLayout::Flat ? QStringLiteral("flat") : QStringLiteral("psp"));
}

} // namespace ebf

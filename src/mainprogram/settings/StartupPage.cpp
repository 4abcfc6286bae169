#include "mainprogram/settings/StartupPage.h"

#include "mainprogram/core/Setup.h"
#include "mainprogram/settings/PageControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace setuppages;

namespace {


QGroupBox *group(const QString &title, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return box;
}

} // namespace

TStartupPage::TStartupPage(TVextron &state, TSetup &values, QWidget *owner)
    : QWidget(owner), chUploadMinimum(named(new QCheckBox(QStringLiteral("Go direct to Upload and Verify")), "chUploadMinimum")),
      radWelcome(named(new QRadioButton(QStringLiteral("Show Welcome Dialog")), "radWelcome")),
      radReload(named(new QRadioButton(QStringLiteral("Reload last open Windows")), "radReload")),
      chCheckUpdates(named(new QCheckBox(QStringLiteral("Check for Updates in Project Manager on Activation")), "chCheckUpdates")),
      chViewNotesZeno(named(new QCheckBox(QStringLiteral("View Notes in Project Builder and VDS")), "chViewNotesZeno")),
      chViewNotesInBuilder(named(new QCheckBox(QStringLiteral("View Notes in Script Builder")), "chViewNotesInBuilder")),
      m_values(values)
{
    setObjectName(QStringLiteral("tsStartup"));
    radWelcome->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("Upload Options:"), {chUploadMinimum}));
    layout->addWidget(group(QStringLiteral("Startup Options:"), {radWelcome, radReload, chCheckUpdates}));
    layout->addWidget(group(QStringLiteral("View Notes Information:"), {chViewNotesZeno, chViewNotesInBuilder}));
    layout->addStretch();

    using S = TSetup::TStartupControl;
    const auto store = [this, &state](QCheckBox *box, bool TSetup::*field, S sender) {
        connect(box, &QCheckBox::clicked, this, [this, &state, field, sender](bool on) {
            m_values.*field = on;
            m_values.StartupClick(state, sender);
        });
    };
    store(chUploadMinimum, &TSetup::UploadMinimum, S::UploadMinimum);
    store(chCheckUpdates, &TSetup::CheckUpdates, S::CheckUpdates);
    store(chViewNotesZeno, &TSetup::ViewNotesZeno, S::ViewNotesZeno);
    store(chViewNotesInBuilder, &TSetup::ViewNotesInBuilder, S::ViewNotesInBuilder);
    connect(radReload, &QRadioButton::toggled, this, [this](bool on) { m_values.Reload = on; });
    Load();
}

void TStartupPage::Load()
{
    const QSignalBlocker blocks[] = {QSignalBlocker(radReload), QSignalBlocker(radWelcome)};
    chUploadMinimum->setChecked(m_values.UploadMinimum);
    radReload->setChecked(m_values.Reload);
    radWelcome->setChecked(!m_values.Reload);
    chCheckUpdates->setChecked(m_values.CheckUpdates);
    chViewNotesZeno->setChecked(m_values.ViewNotesZeno);
    chViewNotesInBuilder->setChecked(m_values.ViewNotesInBuilder);
}

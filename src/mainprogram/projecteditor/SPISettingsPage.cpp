#include "mainprogram/projecteditor/SPISettingsPage.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/projecteditor/EditorPageBinder.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TSPISettingsPage::TSPISettingsPage(TZenoFrame &editor, QWidget *parent)
    : QFrame(parent), m_editor(editor), m_bind(new TEditorPageBinder(editor, *this))
{
    auto *type = new QFrame;
    type->setObjectName(QStringLiteral("panSPIType"));
    type->installEventFilter(this);
    radSoftwareSPI = m_bind->Radio("radSoftwareSPI", QStringLiteral("Software SPI"), [this](const QString &) {
        m_editor.S(ectl::radHardwareSPI).Checked = false;
        m_editor.SPISettingChange(QStringLiteral("radSoftwareSPI"));
    });
    radHardwareSPI = m_bind->Radio("radHardwareSPI", QStringLiteral("Hardware SPI"), [this](const QString &) {
        m_editor.S(ectl::radSoftwareSPI).Checked = false;
        m_editor.SPISettingChange(QStringLiteral("radHardwareSPI"));
    });
    auto *typeLayout = new QHBoxLayout(type);
    typeLayout->addWidget(radSoftwareSPI);
    typeLayout->addWidget(radHardwareSPI);
    typeLayout->addStretch();

    pcSPI = new QStackedWidget;
    pcSPI->setObjectName(QStringLiteral("pcSPI"));
    pcSPI->addWidget(makeSoftwarePage());
    pcSPI->addWidget(makeHardwarePage());

    btnSPIDefault = new QPushButton(QStringLiteral("&Set Default"));
    btnSPIDefault->setObjectName(QStringLiteral("btnSPIDefault"));
    btnSPIDefault->setToolTip(QStringLiteral("Sets the SPI to \u2018Hardware SPI\u2019 and default frequencies"));
    btnFastest = new QPushButton(QStringLiteral("Set &Fastest"));
    btnFastest->setObjectName(QStringLiteral("btnFastest"));
    connect(btnSPIDefault, &QPushButton::clicked, this, [this] { m_bind->Act([this] { m_editor.SetDefaultSPI(); }); });
    connect(btnFastest, &QPushButton::clicked, this, [this] { m_bind->Act([this] { m_editor.btnFastestClick(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSPIDefault);
    buttons->addWidget(btnFastest);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeOscillatorPanel());
    layout->addWidget(type);
    layout->addWidget(pcSPI);
    layout->addWidget(makeZensysPanel());
    layout->addStretch();
    layout->addLayout(buttons);
    Refresh();
}

TSPISettingsPage::~TSPISettingsPage()
{
    delete m_bind;
}

QFrame *TSPISettingsPage::makeOscillatorPanel()
{
    panOscTop = new QFrame;
    panOscTop->installEventFilter(this);
    auto *external = m_bind->Radio("radExternalOscillator2", QStringLiteral("External"), [](const QString &) {});
    auto *internal = m_bind->Radio("radInternalOscillator2", QStringLiteral("Internal"), [](const QString &) {});
    // They only mirror the oscillator page; a click there opens that page.
    for (QRadioButton *mirror : {external, internal}) {
        mirror->setAttribute(Qt::WA_TransparentForMouseEvents);
        mirror->setFocusPolicy(Qt::NoFocus);
    }
    auto *grid = new QGridLayout(panOscTop);
    grid->addWidget(new QLabel(QStringLiteral("Target Oscillator:")), 0, 0);
    grid->addWidget(m_bind->Text("edTargetFreq2"), 0, 1);
    grid->addWidget(external, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Target Max SPI:")), 1, 0);
    grid->addWidget(m_bind->Text("edTargetMaxSPI"), 1, 1);
    grid->addWidget(internal, 1, 2);
    m_bind->Follow(panOscTop, "panOscTop");
    return panOscTop;
}

QStackedWidget *TSPISettingsPage::overlaid(QLineEdit *rate, QDoubleSpinBox *overlay)
{
    auto *stack = new QStackedWidget;
    stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stack->addWidget(rate);
    stack->addWidget(overlay);
    rate->installEventFilter(this);
    overlay->installEventFilter(this);
    return stack;
}

QWidget *TSPISettingsPage::makeSoftwarePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSoftwareSPI"));
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    edSlowSPI = m_bind->Text("edSlowSPI");
    edMediumSPI = m_bind->Text("edMediumSPI");
    spSlowSPIFreq = m_bind->Spin("spSlowSPIFreq", 0, store);
    spMediumSPIFreq = m_bind->Spin("spMediumSPIFreq", 0, store);
    m_slowRate = overlaid(edSlowSPI, spSlowSPIFreq);
    m_mediumRate = overlaid(edMediumSPI, spMediumSPIFreq);

    auto *grid = new QGridLayout(page);
    const QStringList heads = {QString(), QStringLiteral("Clock delay (\u00b5s)"), QStringLiteral("Data delay (\u00b5s)"),
                               QStringLiteral("SPI frequency"), QStringLiteral("Maximum")};
    for (int column = 1; column < heads.size(); ++column)
        grid->addWidget(new QLabel(heads[column]), 0, column);
    grid->addWidget(new QLabel(QStringLiteral("Slow:")), 1, 0);
    grid->addWidget(m_bind->Spin("spSlowSpiDelay", 2, store), 1, 1);
    grid->addWidget(m_bind->Spin("spSlowDataDelay", 2, store), 1, 2);
    grid->addWidget(m_slowRate, 1, 3);
    grid->addWidget(m_bind->Text("edMaxSlowSPI"), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Medium:")), 2, 0);
    grid->addWidget(m_bind->Spin("spMediumSpiDelay", 2, store), 2, 1);
    grid->addWidget(m_bind->Spin("spMediumDataDelay", 2, store), 2, 2);
    grid->addWidget(m_mediumRate, 2, 3);
    grid->addWidget(m_bind->Text("edMaxMediumSPI"), 2, 4);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *TSPISettingsPage::makeHardwarePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsHardwareSPI"));
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    QComboBox *fast = m_bind->Combo("cbFastSPI", store);
    fast->setToolTip(QStringLiteral("Use for Blank Check and programming the FLASH / EEPROM areas"));
    QComboBox *slow = m_bind->Combo("cbSlowSPI", store);
    slow->setToolTip(QStringLiteral("Use for entering programming mode and programming Fuses and Lock Bits"));
    auto *form = new QFormLayout(page);
    auto *fastLabel = new QLabel(QStringLiteral("F&ast SPI:"));
    fastLabel->setBuddy(fast);
    auto *slowLabel = new QLabel(QStringLiteral("S&low SPI:"));
    slowLabel->setBuddy(slow);
    form->addRow(fastLabel, fast);
    form->addRow(slowLabel, slow);
    return page;
}

QFrame *TSPISettingsPage::makeZensysPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("Zensys target settings:"));
    const auto store = [this](const QString &name) { m_editor.SPISettingChange(name); };
    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Flash write cycle time (\u00b5s):"), m_bind->Spin("spZensysFlashPageTime", 0, store));
    QDoubleSpinBox *preRead = m_bind->Spin("spZensysPreReadDelay", 3, [](const QString &) {});
    preRead->setReadOnly(true);
    form->addRow(QStringLiteral("Pre-read delay (\u00b5s):"), preRead);
    m_bind->Follow(panel, "panZensys");
    auto *frame = new QFrame;
    (new QVBoxLayout(frame))->addWidget(panel);
    frame->layout()->setContentsMargins(0, 0, 0, 0);
    return frame;
}

bool TSPISettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == panOscTop && type == QEvent::MouseButtonPress)
        || (watched->objectName() == QLatin1String("panSPIType") && type == QEvent::MouseButtonDblClick))
        m_bind->Act([this] { m_editor.panOscTopClick(); });
    else if (type == QEvent::FocusIn && (watched == edSlowSPI || watched == edMediumSPI)) {
        const bool medium = watched == edMediumSPI;
        m_bind->Act([this, medium] { medium ? m_editor.edMediumSPIEnter() : m_editor.edSlowSPIEnter(); });
        // The rate box has just been hidden under the overlay; the focus
        // moves on once that has settled.
        QDoubleSpinBox *overlay = medium ? spMediumSPIFreq : spSlowSPIFreq;
        QMetaObject::invokeMethod(
            overlay,
            [overlay] {
                if (overlay->isVisible()) {
                    overlay->setFocus();
                    overlay->selectAll();
                }
            },
            Qt::QueuedConnection);
    } else if (type == QEvent::FocusOut && (watched == spSlowSPIFreq || watched == spMediumSPIFreq)) {
        const QString name = watched->objectName();
        m_bind->Act([this, name] { m_editor.spExit(name); });
    }
    return QFrame::eventFilter(watched, event);
}

void TSPISettingsPage::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Only this page's mirror changes: no refresh of the whole view while
    // the page control may be moving its pages.
    m_editor.tsSPISettingsShow();
    Refresh();
}

void TSPISettingsPage::Refresh()
{
    m_bind->Refresh();
    pcSPI->setCurrentIndex(m_editor.S(ectl::radSoftwareSPI).Checked ? 0 : 1);
    // The overlay stands in the rate box's place while it is open.
    for (QStackedWidget *rate : {m_slowRate, m_mediumRate}) {
        const bool open = m_editor.S(rate->widget(1)->objectName()).Shown;
        rate->setCurrentIndex(open ? 1 : 0);
        for (int i = 0; i < rate->count(); ++i)
            rate->widget(i)->setVisible(i == rate->currentIndex());
    }
}

void RegisterSPISettingsPage(TEditorPageRegistry &registry)
{
    registry.Register(QStringLiteral("tsSPISettings"), [](TZenoFrame &editor) {
        auto *page = new TSPISettingsPage(editor);
        return TEditorPageRegistry::TPage{page, [page] { page->Refresh(); }};
    });
}

#include "mainprogram/mainwindow/Splash.h"

#include "Common/UtilsVCL.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TfSplash::TfSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setWindowTitle(kTitle);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    Image1 = new QLabel(QStringLiteral("Vextools"), this);
    QFont title = Image1->font();
    title.setPointSize(title.pointSize() * 3);
    title.setBold(true);
    Image1->setFont(title);
    Image1->setAlignment(Qt::AlignCenter);

    labVersion = new QLabel(QStringLiteral("Vextron Vextools ") + qelGetVersion(QCoreApplication::applicationFilePath()),
                            this);
    labVersion->setAlignment(Qt::AlignCenter);
    labNotice = new QLabel(QStringLiteral("Software for Vextron stand-alone device programmers"), this);
    labNotice->setAlignment(Qt::AlignCenter);
    labLibrary = new QLabel(this);
    labLibrary->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 24);
    layout->addStretch();
    layout->addWidget(Image1);
    layout->addWidget(labVersion);
    layout->addSpacing(12);
    layout->addWidget(labNotice);
    layout->addStretch();
    layout->addWidget(labLibrary);
    setMinimumSize(520, 300);
    // Room for the longest library line without the window growing as it loads.
    labLibrary->setMinimumWidth(labLibrary->fontMetrics().horizontalAdvance(QString(60, u'M')) / 2);

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);
}

bool TfSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *box = qobject_cast<QDialog *>(watched);
    if (box == nullptr || !box->isWindow())
        return false;
    if (event->type() == QEvent::Show && !m_boxes.contains(box)) {
        m_boxes << box;
        hide();
    } else if (event->type() == QEvent::Hide && m_boxes.contains(box)) {
        m_boxes.removeAll(box);
        m_boxes.removeAll(nullptr);
        // Painted by the next library line, or by the loop once loading ends.
        if (m_boxes.isEmpty())
            show();
    }
    return false;
}

void TfSplash::ShowPainted()
{
    show();
    const QDeadlineTimer deadline(kExposeWaitMs);
    while (!(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    repaint();
    m_painted.start();
}

void TfSplash::ShowLibrary(const QString &text)
{
    labLibrary->setText(text);
    if (m_painted.isValid() && m_painted.elapsed() < kPaintIntervalMs)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
    m_painted.start();
}

#pragma once
// The "P&rogrammer and Project Type" page: the programmer model with its
// query and minimum firmware, the special function module, the keypad lock,
// image check and boot-loader ticks, and the project type with what it means.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TEditorPageBinder;
class TEditorPageRegistry;
class TZenoFrame;

class TTargetProgPage : public QWidget
{
    Q_OBJECT

public:
    explicit TTargetProgPage(TZenoFrame &editor, QWidget *parent = nullptr);
    ~TTargetProgPage() override;

    void Refresh();

    QComboBox *cbTargetProgrammer = nullptr;
    QPushButton *btnGetType = nullptr;
    QDoubleSpinBox *spMinFirmwareVersion = nullptr;
    QLabel *labSpecialModule = nullptr;
    QComboBox *cbSpecialModule = nullptr;
    QCheckBox *chLockKeypad = nullptr;
    QCheckBox *chSkipImageCheck = nullptr;
    QCheckBox *chBootLoader = nullptr;
    QComboBox *cbProjectType = nullptr;
    QPlainTextEdit *memoProjectType = nullptr;

private:
    TZenoFrame &m_editor;
    TEditorPageBinder *m_bind;
};

void RegisterTargetProgPage(TEditorPageRegistry &registry);

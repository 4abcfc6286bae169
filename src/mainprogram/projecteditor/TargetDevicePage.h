#pragma once
// The "&Target Device" page: the project device's facts and the button that
// picks it from the library, the signatures the programmer accepts (or the
// I2C address), the JTAG identity, the AMS device choice, and the Copy
// Device Name command (Ctrl+Shift+C).

#include "mainprogram/projecteditor/EditorPageBinder.h"

class QAction;
class THexEdit;
class TEditorPageRegistry;

class TTargetDevicePage : public TBoundPage
{
    Q_OBJECT

public:
    explicit TTargetDevicePage(TZenoFrame &editor);

    QPushButton *btnSelectDevice = nullptr;
    QAction *actCopyDeviceName = nullptr;
    THexEdit *heSignature[3] = {};
    QPushButton *sbtnSig[3] = {};
    THexEdit *heJTAGID = nullptr;
    THexEdit *heReadJTAGID = nullptr;
    THexEdit *heIRLength = nullptr;

private:
    QWidget *makeDevicePanel();
    QWidget *makeSignaturePanel();
    QWidget *makeJtagPanel();
    // A hex edit over its entry; exit runs when the user leaves it.
    THexEdit *hexBox(TEditorControl name, const std::function<void()> &exit);
};

void RegisterTargetDevicePage(TEditorPageRegistry &registry);

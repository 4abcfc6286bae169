#pragma once
// TEditorDialogs: the dialogs a window that hosts a project editor lends its
// frame: the device chooser of "Select Device..." and of the signatures'
// "...", and the connection wizard. The Project Builder and the development
// suite both host the editor; each holds one of these for as long as the
// frame lives.

#include "Common/forms/SelectDevice.h"

class QWidget;
class TZenoFrame;

class TEditorDialogs {
public:
    // The dialogs open over owner.
    TEditorDialogs(TZenoFrame &frame, QWidget *owner);
    TEditorDialogs(const TEditorDialogs &) = delete;
    TEditorDialogs &operator=(const TEditorDialogs &) = delete;

private:
    TSelectDeviceChooser m_deviceChooser;
};

#pragma once
// Keys a list answers itself (Delete removes its selected rows, Insert adds
// one). The main window's Edit menu holds Delete as its shortcut too, and a
// shortcut takes its key before the focused widget sees it: a list that
// answers a key claims it first, so the key reaches the list while it has
// the focus.

#include <QHash>

#include <functional>

class QWidget;

// Runs keys[key] for a key pressed in list, and no shortcut of that key.
void AnswerListKeys(QWidget *list, QHash<int, std::function<void()>> keys);

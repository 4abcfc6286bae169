#pragma once
// The editor's pages in scroll areas: a page larger than its window scrolls
// instead of having its rows squeezed onto one another.

class QScrollArea;
class QWidget;
class TCBPageControlEx;

// content in a frameless scroll area on the page's own background.
QScrollArea *ScrolledPanel(QWidget *content);

// The page control scrolled, sized to the page it shows, so a small page
// shows no bars.
QScrollArea *ScrolledPages(TCBPageControlEx &pages);

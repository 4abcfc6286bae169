// GUI test programs always draw offscreen, also when CTest runs them to
// list their tests (which happens without the tests' environment). Set
// before main() creates the application object.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool offscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();

} // namespace

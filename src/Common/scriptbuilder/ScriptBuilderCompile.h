#pragma once
// The checks of the builder's Compile before the generator runs: the base
// project must exist, and the target connection method chosen on the
// connection page must be one the base project can serve.

#include <QString>

class TScriptBuilder;
class TScriptBuilderHost;

class TScriptBuilderCompile {
public:
    // A connection method the base project cannot serve: what to say and
    // the page of the project editor that fixes it.
    struct TRefusal {
        QString Message;
        QString Page;
    };

    TScriptBuilderCompile(TScriptBuilder &builder, TScriptBuilderHost &host) : m_builder(builder), m_host(host) {}

    // False after saying so when the base project file is missing.
    bool BaseProjectPresent();
    // True after saying why when the base project does not fit the method.
    bool Refused(TRefusal &refusal);

private:
    TScriptBuilder &m_builder;
    TScriptBuilderHost &m_host;
};

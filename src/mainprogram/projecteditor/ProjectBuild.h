#pragma once
// How the editor's Build page and its compile actions reach the project
// compiler: the compiler implements this; until it is there, compiling says
// it is not built yet.

class TZenoFrame;

class TProjectBuild
{
public:
    virtual ~TProjectBuild() = default;
    // Compiles the project the editor shows; false when it did not compile
    // (the reason has been shown).
    virtual bool BuildImage(TZenoFrame &state) = 0;
};

class TNoProjectBuild final : public TProjectBuild
{
public:
    bool BuildImage(TZenoFrame &state) override;
};

/*
 * Registers one builder for each of four fuse pages, which takes its fuse set from the editor
 * through a pointer to member and shows it in a TfFuseFrame.
 */
#include "mainprogram/projecteditor/FusePages.h"

#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"

void RegisterFusePages(TEditorPageRegistry &registry)
{
    const struct
    {
        TEditorControl Page;
        TFuseFrame *TZenoFrame::*Set;
    } pages[] = {{ectl::tsPreErase, &TZenoFrame::fFusePreErase},
                 {ectl::tsPostErase, &TZenoFrame::fFusePostErase},
                 {ectl::tsPreLock, &TZenoFrame::fFusePreLock},
                 {ectl::tsLockBytes, &TZenoFrame::fFuseLockBytes}};
    for (const auto &page : pages) {
        // Copied because the builder runs after this local table is gone. For tsPreLock,
        // state.*set reads state.fFusePreLock, which must be set by then.
        const auto set = page.Set;
        registry.Register(page.Page, [set](TZenoFrame &state) {
            TFuseFrame &fuses = *(state.*set);
            auto *view = new TfFuseFrame(fuses);
            // The editor names the set's tick once it is set up.
            const auto caption = [view, &fuses] { view->SetProgramCaption(fuses.FProgramCaption); };
            // Called once now and returned as the page's refresh, so a later change of
            // FProgramCaption reaches the view.
            caption();
            return TEditorPageRegistry::TPage{view, caption};
        });
    }
}

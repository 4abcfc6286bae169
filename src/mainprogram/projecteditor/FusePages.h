#pragma once
// The project editor's four fuse pages (pre-erase, post-erase, pre-lock
// fuses and the security bytes), each the fuse frame of the editor's set.

class TEditorPageRegistry;

void RegisterFusePages(TEditorPageRegistry &registry);

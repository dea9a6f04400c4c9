// What a click on a layer does: the two document buttons and "Exit".
#include "layers.h"
#include "platform/files.h"
#include "platform/window.h"
#include "text_document.h"
#include "text_panel.h"
#include "viewer_state.h"

namespace {

constexpr char kOpMapName[] = "OpMap.txt";
constexpr char kEditorClass[] = "TMorvekClassTE";
constexpr int32_t kTitleRoom = 512;

// The editor's title is the path of the file it shows; 0 without an editor,
// when the title names no regular file (a FIFO or a device could hold the
// read up or never end), or when it is longer than the 511 characters the
// viewer takes (cut, it would name another file).
TextDocument* LoadEditorDocument() {
  const HWND editor = FindWindowA(kEditorClass, nullptr);
  if (editor == 0) return nullptr;
  // One byte more than the title may take tells a title that does not fit.
  char title[kTitleRoom + 1] = {};
  if (GetWindowTextA(editor, title, kTitleRoom + 1) > kTitleRoom - 1) return nullptr;
  if (RegularFileExists(title) == 0) return nullptr;
  return LoadTextDocument(title);
}

}  // namespace

void OnClick(int32_t index) {
  Layer* panel = GetLayer(Viewer.TextPanel);
  if (index == Viewer.WordMapButton) {
    // Read once; later clicks show what was read first.
    if (Viewer.OpMapDocument == nullptr) Viewer.OpMapDocument = LoadTextDocument(kOpMapName);
    if (Viewer.OpMapDocument != nullptr) AttachDocument(panel, Viewer.OpMapDocument);
  } else if (index == Viewer.FileAnalyzeButton) {
    // A failed lookup is not remembered: the next click asks the editor again.
    if (Viewer.EditorDocument == nullptr) Viewer.EditorDocument = LoadEditorDocument();
    if (Viewer.EditorDocument != nullptr) AttachDocument(panel, Viewer.EditorDocument);
  } else if (index == Viewer.ExitButton) {
    PostQuitMessage(0);
  }
}

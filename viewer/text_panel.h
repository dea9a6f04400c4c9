#pragma once
// The text side of a panel layer: attaching a document, drawing its lines at
// the panel's scroll position, and the arrow keys polled on every tick.
#include <cstdint>

struct Layer;
struct TextDocument;

constexpr int32_t kPanelLinesDrawn = 50;
constexpr int32_t kPanelLineSpacing = 21;

void AttachDocument(Layer* layer, TextDocument* document);
void RedrawPanelText(int32_t index);
void PanelTick(int32_t index);

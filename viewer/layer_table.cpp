// The table of layers: indexes are handed out in creation order and never change.
#include "layers.h"
#include "viewer_memory.h"

namespace {
LayerTable* Table = nullptr;
}

int32_t InitLayerTable() {
  Table = AllocateRecord<LayerTable>();
  return Table != nullptr ? 0 : -1;
}

void AddLayer(Layer* layer) {
  Table->Entries[Table->Count] = layer;
  Table->Count += 1;
}

Layer* GetLayer(int32_t index) {
  // Out-of-range indexes would read past the table; they find no layer.
  if (Table == nullptr || index < 0 || index >= Table->Count) return nullptr;
  return Table->Entries[index];
}

int32_t LayerCount() { return Table != nullptr ? Table->Count : 0; }

#include "editing/Editing.h"

TEditing::TEditing(const TEditingWidgets& widgets) : w_(widgets) {}

TEditing::~TEditing() = default;

// The welcome tree of a sample notebook: a few nodes with documents in several columns
// that show what the program does.
#pragma once

namespace tome {
class TTomeTable;
}

namespace notebook_maker {

// Appends the sample nodes to the open node table.
void AddSampleTree(tome::TTomeTable& tree);

}  // namespace notebook_maker

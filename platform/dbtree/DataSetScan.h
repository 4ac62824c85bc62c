// Reading every record of a dataset for a view, without disturbing the other views.
//
// A view reads the records it shows by walking the dataset from the first record to the
// last and back to where the cursor was. While it does, the controls of the dataset are
// disabled and the dataset is marked as being scanned; views ignore the notifications of
// a scanned dataset (IsScanning), so one view's reading never makes another view (or
// itself) read again.
#pragma once

#include <functional>

#include "platform/dataset/DataSet.h"

namespace dbview {

// Whether some view is reading `dataSet` right now.
bool IsScanning(const dataset::TDataSet* dataSet);

// Calls `perRecord` with the cursor on each record in turn, then puts the cursor back on
// the record it was on. Needs the dataset open and browsing (a pending edit or insert is
// never posted by a read); false, without calling anything, otherwise.
bool ScanRecords(dataset::TDataSet& dataSet, const std::function<void()>& perRecord);

}  // namespace dbview

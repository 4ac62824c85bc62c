// Locate, Lookup, filtering and the find operations.
#include "platform/dataset/DataSet.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DateTimeText.h"
#include "platform/dataset/DoubleByteText.h"
#include "platform/dataset/FieldTypeInfo.h"
#include "platform/dataset/NumberText.h"

namespace dataset {
namespace {

// The sought value as a number; false when it has none (text that is no number).
bool valueAsNumber(const TValue& value, double& number) {
    if (value.kind() == TValue::vkString) {
        int64_t i;
        // Whole numbers are tried first and other text falls back to the floating point parser:
        // "2" gives 2.0, while "x" fails both and returns false.
        if (TryStrToInt64(value.AsString(), i)) {
            number = static_cast<double>(i);
            return true;
        }
        return TryStrToFloat(value.AsString(), number);
    }
    number = value.AsFloat();
    return true;
}

// Text is parsed according to the field type, and false means that it could not be read. Other
// kinds of value are taken as the number behind a TDateTime.
bool valueAsDateTime(const TValue& value, TFieldType type, TDateTime& result) {
    if (value.kind() != TValue::vkString) {
        result = value.AsFloat();
        return true;
    }
    std::string text = value.AsString();
    if (type == ftDate)
        return TryStrToDate(text, result);
    if (type == ftTime)
        return TryStrToTime(text, result);
    return TryStrToDateTime(text, result);
}

}  // namespace

// Compares byte by byte and returns -1, 0 or 1. When one text is the start of the other, the
// shorter one sorts first: "car" against "carol" gives -1.
int TDataSet::CompareText(std::string_view a, std::string_view b, bool caseInsensitive) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Case is folded only when both bytes are ASCII; bytes from 0x80 up, such as parts of
        // double-byte characters, must be equal as they are.
        if (caseInsensitive && x < 0x80 && y < 0x80) {
            x = std::tolower(x);
            y = std::tolower(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Tells whether one field of the current record equals a sought value. The field's type picks the
// comparison, and a value that cannot be converted to that type is a mismatch, not an error.
bool TDataSet::FieldMatches(const TField& field, const TValue& value, TLocateOptions options) const {
    // A null value finds only null fields.
    if (value.IsNull())
        return field.IsNull();
    TFieldType type = field.DataType();
    if (IsStringType(type) || field.IsBlob()) {
        std::string text = field.AsString();
        std::string sought = value.AsString();
        // The field's text is cut to as many characters as the sought text has, then compared
        // whole: "carol" sought by "car" becomes "car" and matches. Sought by "carolyn" it is too
        // short and does not. Counting characters rather than bytes keeps a double-byte character
        // from being split.
        if (options & loPartialKey)
            text.resize(CharPrefixBytes(text, CharCount(sought)));
        return CompareText(text, sought, (options & loCaseInsensitive) != 0) == 0;
    }
    if (type == ftBoolean) {
        if (value.kind() == TValue::vkString) {
            std::string s = value.AsString();
            // Text that is neither word is a miss and never reaches AsBoolean.
            if (!SameName(s, msg::STrue) && !SameName(s, msg::SFalse))
                return false;
        }
        return field.AsBoolean() == value.AsBoolean();
    }
    if (IsDateTimeType(type)) {
        TDateTime sought;
        if (!valueAsDateTime(value, type, sought))
            return false;
        // Both sides are split into day and time of day, so a date field ignores any time in the
        // sought value and a time field ignores the day.
        TTimeStamp a = DateTimeToTimeStamp(field.AsDateTime()), b = DateTimeToTimeStamp(sought);
        if (type == ftDate)
            return a.Date == b.Date;
        if (type == ftTime)
            return a.Time == b.Time;
        return a.Date == b.Date && a.Time == b.Time;
    }
    double sought;
    if (!valueAsNumber(value, sought))
        return false;
    if (IsIntegerType(type))
        return static_cast<double>(field.AsLargeInt()) == sought;
    return field.AsFloat() == sought;
}

// Guarantees one value for each field, which LocateRecord relies on when it indexes both lists
// together.
std::vector<TValue> TDataSet::keyValuesFor(const std::vector<TField*>& fields,
                                           const std::vector<TValue>& values) const {
    if (fields.size() != values.size())
        DatabaseError(msg::SFieldCountMismatch);
    return values;
}

// Scans from the first record and tests the fields until one fails. On a hit the cursor stays on
// the record and the caller must update the flags or move back; on a miss the old position is
// already restored. No events fire here.
bool TDataSet::LocateRecord(const std::vector<TField*>& fields, const std::vector<TValue>& values,
                            TLocateOptions options) {
    Position saved = savePosition();
    // Places the cursor so that the first gmNext below fetches the first record.
    InternalFirst();
    while (GetRecord(gmNext, false) == grOK) {
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i)
            all = FieldMatches(*fields[i], values[i], options);
        if (all)
            return true;
    }
    restorePosition(saved);
    return false;
}

bool TDataSet::Locate(std::string_view keyFields, const TValue& keyValue, TLocateOptions options) {
    return Locate(keyFields, std::vector<TValue>{keyValue}, options);
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<TValue>& keyValues,
                      TLocateOptions options) {
    checkActive();
    // Settles a pending edit before the cursor moves, so a search can post a record.
    CheckBrowseMode();
    // Names and value count are checked before BeforeScroll, so a bad call raises without a scroll
    // event.
    std::vector<TField*> fields = GetFieldList(keyFields);
    std::vector<TValue> values = keyValuesFor(fields, keyValues);
    fire(BeforeScroll);
    bool hit = LocateRecord(fields, values, options);
    if (hit) {
        // LocateRecord moved only the cursor; the flags must follow before views and handlers are
        // told. On a miss nothing moved, so AfterScroll stays silent.
        recordActive_ = true;
        bof_ = eof_ = false;
        DataEvent(deDataSetChange);
        fire(AfterScroll);
    }
    return hit;
}

// Reads fields of the first matching record and returns to where it was, without scroll events.
// The result has one entry for each result field, and on a miss the entries keep their default
// value.
std::vector<TValue> TDataSet::LookupValues(std::string_view keyFields, const std::vector<TValue>& keyValues,
                                           std::string_view resultFields) {
    checkActive();
    CheckBrowseMode();
    std::vector<TField*> fields = GetFieldList(keyFields);
    std::vector<TValue> values = keyValuesFor(fields, keyValues);
    std::vector<TField*> results = GetFieldList(resultFields);
    std::vector<TValue> found(results.size());
    Position saved = savePosition();
    if (LocateRecord(fields, values, 0)) {
        for (size_t i = 0; i < results.size(); ++i)
            found[i] = results[i]->Value();
        // Needed only after a hit, since LocateRecord restores the position itself on a miss.
        restorePosition(saved);
    }
    return found;
}

TValue TDataSet::Lookup(std::string_view keyFields, const TValue& keyValue, std::string_view resultField) {
    std::vector<TValue> values = LookupValues(keyFields, {keyValue}, resultField);
    return values.empty() ? TValue() : values.front();
}

// --- filtering

void TDataSet::SetFilterText(const std::string& text) {
    if (text == filterText_)
        return;
    filterText_ = text;
    // The text has an effect on the view only while the dataset is open and filtering; otherwise
    // it is just stored.
    if (Active() && filtered_)
        FilterChanged();
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_)
        return;
    // Settles a pending edit while the old filter setting still holds.
    if (Active())
        CheckBrowseMode();
    filtered_ = filtered;
    if (Active())
        FilterChanged();
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    if (options == filterOptions_)
        return;
    filterOptions_ = options;
    if (Active() && filtered_)
        FilterChanged();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
    // Two std::function objects cannot be compared, so setting a handler always counts as a
    // change.
    onFilterRecord_ = std::move(handler);
    if (Active() && filtered_)
        FilterChanged();
}

void TDataSet::FilterChanged() {
    First();
}

// A record must satisfy both the handler and the expression; the expression is not evaluated once
// the handler has refused. With neither set, each record passes.
bool TDataSet::RecordPassesFilter() {
    TDataSetState saved = state_;
    // The handler and the expression run in dsFilter state. The member is assigned directly, not
    // through SetState, and the old state must come back on the exception path too.
    state_ = dsFilter;
    bool accept = true;
    try {
        if (onFilterRecord_)
            onFilterRecord_(*this, accept);
        if (accept && !filterText_.empty())
            accept = FilterExpressionAccepts();
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
    return accept;
}

// Shared search of the find operations. It applies the filter test itself, whatever filtered_
// says, so it works on an unfiltered view. With restart it begins at one end, otherwise at the
// neighbour of the current record.
bool TDataSet::findRecord(bool restart, bool goForward) {
    checkActive();
    CheckBrowseMode();
    // Cleared first, so a search that misses or raises reads as not found.
    found_ = false;
    fire(BeforeScroll);
    Position saved = savePosition();
    if (restart) {
        if (goForward)
            InternalFirst();
        else
            InternalLast();
    }
    TGetMode mode = goForward ? gmNext : gmPrior;
    while (GetRecord(mode, false) == grOK) {
        if (RecordPassesFilter()) {
            found_ = true;
            break;
        }
    }
    if (!found_) {
        restorePosition(saved);
        return false;
    }
    recordActive_ = true;
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
    fire(AfterScroll);
    return true;
}

}  // namespace dataset

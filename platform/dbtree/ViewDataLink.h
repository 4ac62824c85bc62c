// A data link that hands the dataset's notifications to the view owning it.
#pragma once

#include <functional>

#include "platform/dataset/DataLink.h"

namespace dbview {

class TViewDataLink : public dataset::TDataLink {
  public:
    std::function<void()> OnActiveChanged;
    std::function<void()> OnEditingChanged;
    std::function<void()> OnDataSetChanged;
    std::function<void()> OnLayoutChanged;  // fields rebuilt; without a handler: OnDataSetChanged
    std::function<void(int distance)> OnDataSetScrolled;
    std::function<void(dataset::TField* field)> OnRecordChanged;
    std::function<void()> OnUpdateData;  // write pending editor text now

  protected:
    void ActiveChanged() override { call(OnActiveChanged); }
    void EditingChanged() override { call(OnEditingChanged); }
    void DataSetChanged() override { call(OnDataSetChanged); }
    void LayoutChanged() override { call(OnLayoutChanged ? OnLayoutChanged : OnDataSetChanged); }
    void DataSetScrolled(int distance) override {
        if (OnDataSetScrolled)
            OnDataSetScrolled(distance);
    }
    void RecordChanged(dataset::TField* field) override {
        if (OnRecordChanged)
            OnRecordChanged(field);
    }
    void UpdateData() override { call(OnUpdateData); }

  private:
    static void call(const std::function<void()>& f) {
        if (f)
            f();
    }
};

}  // namespace dbview

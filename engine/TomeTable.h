// TTomeTable: the dataset over one table of a database. Adds the table's name, the
// choice of order by IndexName, the dataset's own read-only switch and the master-detail
// link, which narrows the rows to a range of the current index.
#pragma once

#include <memory>
#include <string>

#include "engine/TomeEngineDataSet.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"

namespace tome {

class TTomeTable : public TTomeEngineDataSet {
  public:
    explicit TTomeTable(const void* owner = nullptr);
    ~TTomeTable() override;

    const std::string& TableName() const { return tableName_; }
    // Only while closed.
    void SetTableName(const std::string& name);
    const std::string& IndexName() const { return indexName_; }
    // May change while open: the rows follow the new order from the first.
    void SetIndexName(const std::string& name);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // Master-detail: the rows whose leading key fields of the current index equal the
    // master's `MasterFields` (separated by ";").
    dataset::TDataSource* MasterSource() const;
    // "Circular datalinks are not allowed" when the source leads back to this table.
    void SetMasterSource(dataset::TDataSource* source);
    const std::string& MasterFields() const { return masterFields_; }
    void SetMasterFields(const std::string& fields);
    bool IsLinkedTo(const dataset::TDataSource* source) const override;

    // Called by the master link when the master moves or changes.
    void MasterChanged();

  protected:
    TTomeTableIO& OpenStorage(TTomeDatabase& database) override;
    void ChooseOrder() override;
    TOrderList BaseList() const override;
    bool DataSetReadOnly() const override { return readOnly_; }
    void DatabaseNameChanged() override;

  private:
    class TMasterLink;
    bool rangeActive() const;

    std::string tableName_, indexName_, masterFields_;
    bool readOnly_ = false;
    std::unique_ptr<TMasterLink> masterLink_;
};

}  // namespace tome

// TTomeDBDataSet: a dataset linked to a database by name. Opening finds (or has the
// session create) the database, connects it and checks access; closing releases it.
#pragma once

#include <string>

#include "engine/TomeFileIO.h"
#include "engine/TomeSessionList.h"
#include "platform/dataset/DataSet.h"

namespace tome {

class TTomeDatabase;
class TTomeSlotMap;

class TTomeDBDataSet : public dataset::TDataSet, public TTomeSessionClient {
  public:
    explicit TTomeDBDataSet(const void* owner = nullptr);
    ~TTomeDBDataSet() override;

    // The name of a database of the session, or the path of a file.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& name);
    // Passed to a database the session creates for this dataset.
    TTomeMediumType MediumType() const { return mediumType_; }
    void SetMediumType(TTomeMediumType medium) { mediumType_ = medium; }
    // A password given for the database, checked instead of asking.
    void SetDatabasePassword(const std::string& password);
    bool PasswordGiven() const { return passwordGiven_; }
    const std::string& GivenPassword() const { return password_; }

    // The database while the dataset is attached to it (open), else null.
    TTomeDatabase* Database() const { return database_; }

    // Called by the database after its file was rebuilt underneath the open dataset;
    // `moved` tells where the rows went (null: they kept their slots).
    virtual void FileRebuilt(const TTomeSlotMap* /*moved*/) {}

    // TTomeSessionClient
    const void* Owner() const override { return owner_; }
    void TakeSessionName(const std::string& name) override { sessionName_ = name; }

  protected:
    // Attaches to the database through the session and checks access.
    TTomeDatabase& OpenDatabase();
    void CloseDatabase();
    // A new database name clears what depends on it (the table's name and index).
    virtual void DatabaseNameChanged() {}

  private:
    const void* owner_;
    std::string databaseName_, sessionName_;
    TTomeMediumType mediumType_ = mtDisk;
    std::string password_;
    bool passwordGiven_ = false;
    TTomeDatabase* database_ = nullptr;
};

}  // namespace tome

#pragma once
// TfIncValues: lists, adds, edits, removes and clears the slots of the
// incremental repository, in the registry or the production database; moves
// them between machines as repository export files (.VRE). Every change is
// written at once, slot by slot (TRepositoryStore). Removing slots and
// turning on "Can Modify" take the supervisor password.

#include "Common/UtilsVCL.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;
class TADOConnection;
class TIncrementalListView;
class TRepositoryStore;

namespace platform {
class TRegIniFile;
}

class TfIncValues : public QDialog {
    Q_OBJECT
public:
    // database: the production database, or none (the registry only).
    explicit TfIncValues(TADOConnection *database, QWidget *parent = nullptr);
    ~TfIncValues() override;

    // Shows the window modally with the registry or the database chosen, the
    // choice open to change when canChoose; returns whether the registry is
    // chosen at the end.
    static bool Display(bool registry, bool canChoose, TADOConnection *database = nullptr);
    // The window Display shows, while it is open (for tests).
    static TfIncValues *Current() { return s_current; }

    void SetStore(bool registry, bool canChoose);
    void Load();
    void EnableButtons();
    bool ExportRepositoryToFile(const QString &fileName);
    bool ImportRepositoryFromFile(const QString &fileName);

    void btnAddClick(bool edit);
    void btnRemoveClick();
    void btnClearClick();

    TIncrementalListView *lvIncValues = nullptr;
    QRadioButton *radRegistry = nullptr;
    QRadioButton *radDatabase = nullptr;
    QCheckBox *chViewAsHex = nullptr;
    QCheckBox *chCanModify = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnClose = nullptr;

private:
    TRepositoryStore &store();
    void radRegistryClick();
    void chViewAsHexClick();
    void chCanModifyClick();
    void btnImportClick();
    void btnExportClick();
    // Shows the store's reason for a failed change.
    void reportStoreFailure();
    void selectSlot(int number);

    static TfIncValues *s_current;
    TADOConnection *m_database;
    std::unique_ptr<platform::TRegIniFile> m_registry;
    std::unique_ptr<TRepositoryStore> m_registryStore;
    std::unique_ptr<TRepositoryStore> m_databaseStore;
};

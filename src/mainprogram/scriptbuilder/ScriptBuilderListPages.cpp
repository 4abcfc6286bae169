/*
 * Puts the builder's lists on their pages and redraws them when the builder changes. The
 * constructor lends its item editors to the builder's condition and check lists and the destructor
 * takes them back, so the builder must outlive this object. Make fills one page at a time,
 * MakeConditions adds the condition list below the task list, and Refresh then brings whatever has
 * been made so far up to date. The views are held through guarded pointers, so one deleted along
 * with its page simply reads as null.
 */
#include "mainprogram/scriptbuilder/ScriptBuilderListPages.h"

#include "Common/database/DataModule.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "mainprogram/datamap/CheckDBParams.h"
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/DbFieldChooser.h"
#include "mainprogram/datamap/ValidateParams.h"
#include "mainprogram/scriptbuilder/BuilderListView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The page of each data-map frame of the builder.
const struct {
    // This text is both the key under which the builder finds the frame and the widget's object
    // name, which Frame() searches for.
    const char *Frame;
    TBuilderControl Page;
} kFramePages[] = {
    {"dfFlashRead", sbctl::tsPostEraseFlashRead},
    {"dfEepromRead", sbctl::tsPostEraseEepromRead},
    {"dfPostRunFlashRead", sbctl::tsPostFlashRead},
    {"dfFinalFlashRead", sbctl::tsFinalFlashRead},
    {"dfFinalEepromRead", sbctl::tsFinalEepromRead},
    {"dfFinalReadFromFile", sbctl::tsFinalReadFromFile},
    {"dfPostRunEepromRead", sbctl::tsPostEepromRead},
    {"dfFlashWrite", sbctl::tsFlashWrite},
    {"dfTargetRun", sbctl::tsRunTarget},
    {"dfEepromWrite", sbctl::tsEEPROMWrite},
    {"dfFlashMap", sbctl::tsFlashMap},
    {"dfEepromMap", sbctl::tsEepromMap},
    {"dfPostEraseFlashWrite", sbctl::tsPostEraseFlashWrite},
    {"dfPostEraseEepromWrite", sbctl::tsPostEraseEepromWrite},
    {"dfWriteDataToFile", sbctl::tsWriteDataToFile},
    {"dfPreEraseFlashRead", sbctl::tsPreEraseFlashRead},
    {"dfPreEraseEepromRead", sbctl::tsPreEraseEepromRead},
    {"dfPreEraseReadFromFile", sbctl::tsPreEraseReadFromFile},
};

const TBuilderListControls kConditionControls = {
    "panConditions", "chOnlyExecute", "Only Execute Tab on specific condition", "lvConditions",
    "btnAdd", "btnRemove", "btnEdit", "actCopy", "actPaste", "pmConditions",
    {"Number", "Name", "Clause 1", "Clause 2", "Clause 3", "Clause 4", "Clause 5"},
};

// Defined above the two tables built from it: objects of one source file are initialised in the
// order of their definitions, so further down it would still be unconstructed when they read it.
const QStringList kCheckColumns = {"Number",    "Name",       "Error Message", "Action", "Condition",
                                   "Store Result", "True Value", "False Value"};

const TBuilderListControls kCheckDBControls = {
    "panCheckDB", "chCheckDB", "Check and Update Database values", "lvCheckDB",
    "btnCheckDBAdd", "btnCheckDBRemove", "btnCheckDBEdit", "actCopyCheckDB", "actPasteCheckDB", "pmCheckDB",
    kCheckColumns,
};

const TBuilderListControls kFinalCheckDBControls = {
    "panFinalCheckDB", "chFinalCheckDB", "Check and Update Database values", "lvFinalCheckDB",
    "btnFinalCheckDBAdd", "btnFinalCheckDBRemove", "btnFinalCheckDBEdit", "actCopyFinalCheckDB",
    "actPasteFinalCheckDB", "pmFinalCheckDB", kCheckColumns,
};

} // namespace

bool TBuilderFieldChooser::ChooseField(const QString &caption, QString &location)
{
    // The module is asked for at each call and not kept, so a connection that changed meanwhile is
    // picked up. An unset function and a null module end alike: false, with location untouched.
    Tdm *dm = DataModule ? DataModule() : nullptr;
    if (!dm)
        return false;
    TDbFieldChooser chooser;
    chooser.ConnectionString = dm->ado.ConnectionString();
    chooser.Owner = Owner;
    return chooser.ChooseField(caption, location);
}

bool TDialogItemEditor::EditItem(const QString &caption, const QString &number, QStringList &subItems)
{
    // m_display is a plain function pointer, which lets this one class serve both the condition
    // dialog and the check dialog.
    return m_display(caption, number, subItems, &m_fields, m_owner);
}

TScriptBuilderListPages::TScriptBuilderListPages(TScriptBuilder &state, std::function<Tdm *()> dataModule,
                                                 QWidget *owner)
    : m_state(state), m_conditionEditor(&TfValidateDatabaseParam::Display, m_fields, owner),
      m_checkEditor(&TfCheckDBParams::Display, m_fields, owner)
{
    // The editors were built with a reference to m_fields before these two members were set. That
    // works because they only keep the reference and use it when an item is edited.
    m_fields.DataModule = std::move(dataModule);
    m_fields.Owner = owner;
    m_state.TabConditions.Editor = &m_conditionEditor;
    // Both check lists share one editor, which keeps nothing about the item being edited.
    m_state.CheckDB.Editor = &m_checkEditor;
    m_state.FinalCheckDB.Editor = &m_checkEditor;
}

TScriptBuilderListPages::~TScriptBuilderListPages()
{
    // The editors are members of this object, so a pointer left in the builder's lists would
    // dangle once it is gone.
    for (TBuilderList *list :
         std::initializer_list<TBuilderList *>{&m_state.TabConditions, &m_state.CheckDB, &m_state.FinalCheckDB})
        list->Editor = nullptr;
    // A view already deleted by its parent is null here, and deleting null does nothing. The
    // remaining ones must go now, while the lists they show still exist.
    for (const QPointer<QWidget> &view : m_views)
        delete view.data();
}

void TScriptBuilderListPages::add(QBoxLayout *layout, QWidget *view)
{
    layout->addWidget(view, 1);
    m_views << view;
}

void TScriptBuilderListPages::Make(TBuilderControl page, QBoxLayout *layout)
{
    for (const auto &row : kFramePages) {
        if (page != row.Page)
            continue;
        // The lookup result is dereferenced at once, so a name added to the table must be one the
        // builder knows.
        auto *frame = new TfDataFrame(*m_state.DataFrame(QLatin1String(row.Frame)));
        frame->setObjectName(QLatin1String(row.Frame));
        frame->SetFieldChooser(&m_fields);
        m_frames << frame;
        add(layout, frame);
    }
    if (page == sbctl::tsCheckDatabase) {
        m_checkDB = new TfBuilderList(m_state.CheckDB, kCheckDBControls,
                                      [this](bool on) { m_state.CheckDB.SetTicked(on); });
        add(layout, m_checkDB);
    } else if (page == sbctl::tsFinalCheckDatabase) {
        m_finalCheckDB = new TfBuilderList(m_state.FinalCheckDB, kFinalCheckDBControls,
                                           [this](bool on) { m_state.FinalCheckDB.SetTicked(on); });
        add(layout, m_finalCheckDB);
    }
}

void TScriptBuilderListPages::MakeConditions(QListWidget *tasks, QBoxLayout *layout)
{
    m_tasks = tasks;
    m_conditions = new TfBuilderList(m_state.TabConditions, kConditionControls,
                                     [this](bool on) { m_state.chOnlyExecuteClick(on); });
    // The task list keeps most of the room.
    layout->setStretchFactor(tasks, 2);
    add(layout, m_conditions);
    // lbOptionsClick comes first so that the list is redrawn for the new task. Recording the
    // caption keeps the next Refresh from calling LoadCondition again for the same task. A row of
    // -1, when nothing is selected, gives an empty caption.
    QObject::connect(tasks, &QListWidget::currentRowChanged, m_conditions, [this](int row) {
        m_state.lbOptionsClick(row);
        m_conditionTask = m_state.lbOptions.value(row).Caption;
        m_conditions->Refresh();
    });
}

void TScriptBuilderListPages::Refresh()
{
    const int task = m_state.FSelectedTask;
    const QString caption = m_state.lbOptions.value(task).Caption;
    // A new device may rename the task, and its conditions live under its caption.
    if (caption != m_conditionTask) {
        m_conditionTask = caption;
        m_state.LoadCondition();
    }
    // The row is set with signals blocked, since currentRowChanged would run lbOptionsClick from
    // inside the refresh.
    if (m_tasks && m_tasks->currentRow() != task) {
        const QSignalBlocker blocker(m_tasks.data());
        m_tasks->setCurrentRow(task);
    }
    // A list whose page has not been made is still null and is skipped.
    for (TfBuilderList *list : {m_conditions.data(), m_checkDB.data(), m_finalCheckDB.data()})
        if (list)
            list->Refresh();
    for (TfDataFrame *frame : std::as_const(m_frames)) {
        if (!frame)
            continue;
        frame->chEnabled->setText(enabledCaption(frame->State()));
        frame->EnableUI();
    }
    // The read after running is there only to validate from it.
    if (TfDataFrame *run = Frame(QStringLiteral("dfTargetRun"))) {
        // Both flags must hold: a ticked box that is itself disabled still leaves the frame
        // disabled.
        const TSettingEntry &ignore = m_state.S(sbctl::chIgnoreError);
        run->setEnabled(ignore.Enabled && ignore.Checked);
    }
}

TfDataFrame *TScriptBuilderListPages::Frame(const QString &name) const
{
    // Gives null for a name whose page was not made or whose frame has been deleted.
    for (TfDataFrame *frame : m_frames)
        if (frame && frame->objectName() == name)
            return frame;
    return nullptr;
}

QString TScriptBuilderListPages::enabledCaption(const TDataFrame &frame) const
{
    // Flash stands for whatever area type is not tested below. The EEPROM wording comes from the
    // builder, as FEepromAreaName. A frame with atSram and IsRead false reads "Write data to
    // SRAM".
    QString area = QStringLiteral("Flash");
    if (frame.AreaType == TDataFrame::atFileRead || frame.AreaType == TDataFrame::atFileWrite)
        area = QStringLiteral("File");
    else if (frame.AreaType == TDataFrame::atEeprom)
        area = m_state.FEepromAreaName;
    else if (frame.AreaType == TDataFrame::atSram)
        area = QStringLiteral("SRAM");
    return (frame.IsRead ? QStringLiteral("Read data from ") : QStringLiteral("Write data to ")) + area;
}

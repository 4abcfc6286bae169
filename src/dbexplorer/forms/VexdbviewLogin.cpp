/*
 * Lets the user edit a connection string through separate boxes. The values live twice: in the
 * widgets and in m_state.Boxes. showState copies from the state to the widgets and readBoxes
 * copies back, so readBoxes has to run before a string is built or a file is saved. Parsing a
 * string or loading a file ends in showState, and closing the dialog by either button builds and
 * parses once more, which brings both sides into line.
 */
#include "dbexplorer/forms/VexdbviewLogin.h"

#include "Common/forms/FileDialog.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/DataLinkProperties.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexdbview {

TfLogin::TfLogin(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Login"));
    auto *grid = new QGridLayout;
    cbProvider = new QComboBox(this);
    // Each item shows the provider's description and holds "name=description".
    for (const QString &item : m_state.Providers())
        cbProvider->addItem(item.section(u'=', 1), item);
    // Adding the first item to an empty combo box selects it; -1 restores "no provider chosen".
    cbProvider->setCurrentIndex(-1);
    edSource = new QLineEdit(this);
    edSource->setObjectName(QStringLiteral("edSource"));
    labCatalog = new QLabel(QStringLiteral("&Catalog (Database Name)"), this);
    edCatalog = new QLineEdit(this);
    radSSPI = new QRadioButton(QStringLiteral("Use Windows NT Integrated Security"), this);
    radUserName = new QRadioButton(QStringLiteral("Use a specific user name and password"), this);
    radUserName->setChecked(true);
    labUserName = new QLabel(QStringLiteral("&User Name"), this);
    edUserName = new QLineEdit(this);
    labPassword = new QLabel(QStringLiteral("&Password"), this);
    edPassword = new QLineEdit(this);
    edPassword->setEchoMode(QLineEdit::Password);

    // Adds a caption and its box as a new row. Callers pass their own label when it must later be
    // hidden or disabled; otherwise one is made from the caption. The buddy makes the caption's &
    // key move the focus to the box.
    auto addRow = [grid, this](const QString &caption, QWidget *box, QLabel *label = nullptr) {
        if (label == nullptr)
            label = new QLabel(caption, this);
        label->setBuddy(box);
        // Read once, before anything is added: the label raises rowCount, and a second call would
        // put the box one row lower.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    };
    addRow(QStringLiteral("Database &Provider"), cbProvider);
    addRow(QStringLiteral("&Data Source"), edSource);
    addRow({}, edCatalog, labCatalog);
    grid->addWidget(radSSPI, grid->rowCount(), 0, 1, 2);
    grid->addWidget(radUserName, grid->rowCount(), 0, 1, 2);
    addRow({}, edUserName, labUserName);
    addRow({}, edPassword, labPassword);

    btnBuild = new QPushButton(QStringLiteral("&Build..."), this);
    btnLoad = new QPushButton(QStringLiteral("&Load from UDL..."), this);
    btnSaveToUDL = new QPushButton(QStringLiteral("&Save to UDL..."), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBuild);
    buttons->addWidget(btnLoad);
    buttons->addWidget(btnSaveToUDL);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // The two radio buttons share a parent and so exclude each other. Any switch between them
    // toggles radSSPI, which makes one connection enough.
    connect(radSSPI, &QRadioButton::toggled, this, [this] { EnableUserControls(radUserName->isChecked()); });
    connect(btnBuild, &QPushButton::clicked, this, &TfLogin::btnBuildClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfLogin::btnLoadClick);
    connect(btnSaveToUDL, &QPushButton::clicked, this, &TfLogin::btnSaveToUDLClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The catalog row stays hidden until showState gets a catalog that is not empty.
    labCatalog->setVisible(false);
    edCatalog->setVisible(false);
    resize(466, 323);
}

// A string equal to the state's current one is not parsed again, so text typed into the boxes
// since then survives.
void TfLogin::SetConnectionString(const QString &S)
{
    if (S != m_state.ConnectionString)
        ParseConnectionString(S);
}

void TfLogin::ParseConnectionString(const QString &S)
{
    m_state.ParseConnectionString(S);
    showState();
}

void TfLogin::showState()
{
    const TLoginBoxes &boxes = m_state.Boxes;
    int selected = -1;
    for (int i = 0; i < cbProvider->count(); ++i) {
        // Compares the part before the first '=' of the item's data, the provider's name. A name
        // that is not in the list leaves the selection at -1, as does an empty one.
        if (cbProvider->itemData(i).toString().section(u'=', 0, 0) == boxes.provider)
            selected = boxes.provider.isEmpty() ? -1 : i;
    }
    cbProvider->setCurrentIndex(selected);
    edSource->setText(boxes.source);
    edCatalog->setText(boxes.catalog);
    labCatalog->setVisible(!boxes.catalog.isEmpty());
    edCatalog->setVisible(!boxes.catalog.isEmpty());
    (boxes.sspi ? radSSPI : radUserName)->setChecked(true);
    // Called directly because setChecked emits no toggled signal when the button already has that
    // state.
    EnableUserControls(!boxes.sspi);
    edUserName->setText(boxes.userName);
    edPassword->setText(boxes.password);
}

// The reverse of showState. The catalog is read even while its box is hidden, and no chosen
// provider becomes an empty name.
void TfLogin::readBoxes()
{
    TLoginBoxes &boxes = m_state.Boxes;
    boxes.provider = cbProvider->currentIndex() < 0 ? QString()
                                                    : cbProvider->currentData().toString().section(u'=', 0, 0);
    boxes.source = edSource->text();
    boxes.catalog = edCatalog->text();
    boxes.sspi = radSSPI->isChecked();
    boxes.userName = edUserName->text();
    boxes.password = edPassword->text();
}

// Not const, since it first stores the widgets' values in m_state; calling it overwrites what
// Boxes held before.
QString TfLogin::GetConnectionString()
{
    readBoxes();
    return m_state.GetConnectionString();
}

QString TfLogin::ProviderText() const
{
    return cbProvider->currentIndex() < 0 ? QString() : cbProvider->currentData().toString();
}

void TfLogin::EnableUserControls(bool enabled)
{
    // The casts give the list a single element type, which the loop needs because labels and line
    // edits are different classes.
    for (QWidget *control : {static_cast<QWidget *>(labUserName), static_cast<QWidget *>(edUserName),
                             static_cast<QWidget *>(labPassword), static_cast<QWidget *>(edPassword)})
        control->setEnabled(enabled);
}

void TfLogin::btnBuildClick()
{
    // Building from the boxes and parsing the result first brings m_state.ResolvedString up to
    // date with what was typed, before it goes to the editor.
    ParseConnectionString(GetConnectionString());
    const QString edited = EditDataLink(m_state.ResolvedString, this);
    // The boxes are refilled just when the edited string differs from the one they give
    // themselves.
    if (edited != GetConnectionString())
        ParseConnectionString(edited);
}

void TfLogin::LoadFromUDL(const QString &path)
{
    QString error;
    // After a failed load the widgets are left as they were, and the error text is shown.
    if (m_state.LoadFromUDL(path, error))
        showState();
    else
        QorMessageDlg(error, mtError, {mbOK});
}

void TfLogin::SaveToUDL(const QString &path)
{
    // Without this the file would get the state's older values instead of what the boxes show now.
    readBoxes();
    QString error;
    if (!m_state.SaveToUDL(path, error))
        QorMessageDlg(error, mtError, {mbOK});
}

void TfLogin::btnLoadClick()
{
    const QString path = TFileDialog::OpenFileName(this, QStringLiteral("Select Data Link File"), {},
                                                      QStringLiteral("Microsoft Data Link (*.udl);;All Files (*)"));
    // The path is empty when nothing was chosen. A folder or a name that does not exist is passed
    // over without a message.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        LoadFromUDL(path);
}

void TfLogin::btnSaveToUDLClick()
{
    TFileDialog dialog(this, QStringLiteral("Save to UDL"), {}, QStringLiteral("Microsoft Data Link (*.udl)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "shop" is saved as "shop.udl".
    dialog.setDefaultSuffix(QStringLiteral("udl"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveToUDL(dialog.selectedFiles().constFirst());
}

void TfLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // It opens for typing; without a window manager nothing else gives the focus.
    edSource->setFocus();
}

// QDialog's accept and reject both end here, so the state is refreshed after Cancel too. It
// happens before the base call, so that code waiting for the dialog to finish finds DataSource and
// Catalog already matching the boxes.
void TfLogin::done(int result)
{
    // With no provider chosen nothing can be built: the boxes keep what the
    // user typed rather than being emptied.
    const QString built = GetConnectionString();
    if (!built.isEmpty())
        ParseConnectionString(built);
    QDialog::done(result);
}

} // namespace vexdbview

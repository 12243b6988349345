/*
 * Builds the modal notice window and fills it with texts prepared elsewhere. The constructor sets
 * an icon beside a column of five labels, an optional memo and an OK button, all owned by the
 * dialog through their Qt parents. The labels start empty; apply fills them and can be called
 * again for another notice on the same window.
 */
#include "shared/Exampel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/Ui.h"

namespace shared {

namespace {
// Plain text keeps Qt from reading characters such as "<" in a path or format name as markup. Word
// wrap lets long sentences break inside the window.
QLabel* label(QWidget* parent, const char* name, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}
} // namespace

// The object names are set for lookup and style rules; they match the member names.
TExForm::TExForm(QWidget* parent, bool withMemo1) : QDialog(parent) {
    setObjectName("ExForm");
    setWindowTitle(QStringLiteral("Information"));
    // No border icons: only the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* outer = new QHBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop);
    outer->addWidget(Image1);

    auto* col = new QVBoxLayout;
    // The stretch of 1 gives spare width to the texts, so the icon keeps its own size.
    outer->addLayout(col, 1);
    Label1 = label(this, "Label1", true);
    Label2 = label(this, "Label2", true);
    Label3 = label(this, "Label3", false);
    Label4 = label(this, "Label4", false);
    for (QLabel* l : {Label1, Label2, Label3, Label4}) col->addWidget(l);
    Label5 = label(this, "Label5", false);
    col->addWidget(Label5);
    // The example's path can be selected and copied.
    for (QLabel* l : {Label4, Label5}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Without this variant Memo1 stays null, so code that shows or hides it must test it first.
    if (withMemo1) {
        Memo1 = new QPlainTextEdit(this);
        Memo1->setObjectName("Memo1");
        Memo1->setReadOnly(true);
        Memo1->setStyleSheet(QStringLiteral("background-color: #C0FFC0"));
        Memo1->setPlainText(platform::ui::fromAnsi(
            "If your file is an ACQ ver.4.0 or 4.1 file, please see the Help & Manual for export instructions.\n"
            "Item:   PROCEDURE / Format-dependent window \n"
            "           1b. AcqKnowledge\x99  Format (*.ACQ), versions 4.0, 4.1 and newer"));
        // Text beyond this height is reached by scrolling.
        Memo1->setFixedHeight(70);
        col->addWidget(Memo1);
    }

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    col->addLayout(buttons);
    setMinimumWidth(520);
}

// Sets the five labels only; whether the memo is shown is left to the caller.
void TExForm::apply(const TExLabels& l) {
    Label1->setText(platform::ui::fromShown(l.Label1));
    Label2->setText(platform::ui::fromShown(l.Label2));
    Label3->setText(platform::ui::fromShown(l.Label3));
    // Set on each call, bold or not, so that the weight from an earlier notice does not remain.
    QFont f = Label3->font();
    f.setBold(l.Label3Bold);
    Label3->setFont(f);
    Label4->setText(platform::ui::fromShown(l.Label4));
    Label5->setText(platform::ui::fromShown(l.Label5));
    // An empty label is hidden so that it takes no room in the column, and shown again once it has
    // text.
    for (QLabel* x : {Label1, Label2, Label3, Label4, Label5}) x->setVisible(!x->text().isEmpty());
}

} // namespace shared

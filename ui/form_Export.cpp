#include "ui/form_Export.h"

#include "analysis/unit_AnimationClips.h"
#include "analysis/unit_MS3D_Sections.h"
#include "model/unit_MS3D.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormExport::TFormExport(const TMS3D_Model &Model, QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Export"));
    ComboBox_Format = new QComboBox(this);
    ComboBox_Format->addItems({QStringLiteral("glTF binary (.glb)"), QStringLiteral("glTF with .bin and images beside (.gltf)"),
                               QStringLiteral("Wavefront OBJ with .mtl (.obj)")});
    SpinBox_Frame = new QDoubleSpinBox(this);
    SpinBox_Frame->setDecimals(2);
    SpinBox_Frame->setRange(0, std::max(1.0, double(Model.TotalFrames)));
    SpinBox_Frame->setSpecialValueText(QStringLiteral("Rest pose"));
    Edit_Clips = new QLineEdit(this);
    // What an empty list stands for: the model comment's clips, else the whole timeline.
    const TMS3D_Sections Sections = ParseSections(Model);
    QStringList Named;
    if (Sections.ModelComment) {
        for (const TAnimationClip &Clip : ClipsFromComment(*Sections.ModelComment))
            Named << QStringLiteral("%1=%2-%3").arg(Clip.Name).arg(Clip.First).arg(Clip.Last);
    }
    Edit_Clips->setPlaceholderText(Named.isEmpty() ? QStringLiteral("the whole timeline") : Named.join(QLatin1Char(',')));
    Label_Problem = new QLabel(this);
    Label_Problem->setWordWrap(true);
    // It repeats typed clip names, which must show as typed.
    Label_Problem->setTextFormat(Qt::PlainText);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *Form = new QFormLayout;
    Form->addRow(QStringLiteral("&Format:"), ComboBox_Format);
    Form->addRow(QStringLiteral("F&rame (OBJ):"), SpinBox_Frame);
    Form->addRow(QStringLiteral("&Clips (glTF):"), Edit_Clips);
    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Label_Problem);
    Layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TFormExport::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TFormExport::reject);
    connect(ComboBox_Format, &QComboBox::currentIndexChanged, this, [this] { FollowFormat(); });
    FollowFormat();
}

TExportFormat TFormExport::Format() const
{
    switch (ComboBox_Format->currentIndex()) {
    case 1: return TExportFormat::Gltf;
    case 2: return TExportFormat::Obj;
    default: return TExportFormat::Glb;
    }
}

TExportOptions TFormExport::Options() const
{
    TExportOptions Options;
    Options.Format = Format();
    if (Options.Format == TExportFormat::Obj && SpinBox_Frame->value() > SpinBox_Frame->minimum())
        Options.Frame = float(SpinBox_Frame->value());
    if (Options.Format != TExportFormat::Obj && !Edit_Clips->text().trimmed().isEmpty())
        Options.Clips = ParseClipList(Edit_Clips->text().trimmed());
    return Options;
}

void TFormExport::accept()
{
    QString Error;
    if (Format() != TExportFormat::Obj && !Edit_Clips->text().trimmed().isEmpty())
        ParseClipList(Edit_Clips->text().trimmed(), &Error);
    Label_Problem->setText(Error.isEmpty() ? QString() : QStringLiteral("Clips: ") + Error);
    if (Error.isEmpty())
        QDialog::accept();
}

void TFormExport::FollowFormat()
{
    const bool Obj = Format() == TExportFormat::Obj;
    SpinBox_Frame->setEnabled(Obj);
    Edit_Clips->setEnabled(!Obj);
}

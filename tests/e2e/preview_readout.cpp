// SPDX-License-Identifier: GPL-3.0-or-later
// Built only into the end-to-end test's copy of the window, beside the
// program's own main.cpp: the test reads the preview's table from outside,
// where its cells cannot be seen. Where TRAMSEL_PREVIEW_READOUT names a
// file, each result the preview shows is written there, a row a line as
// tramsel-cli writes its dry run's lines, the line of counts last.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QSet>

#include "preview_model.h"
#include "preview_window.h"

namespace {

void WriteReadout(const QString& path, const tramsel::PreviewWindow& preview) {
  const tramsel::PreviewModel& model = preview.Model();
  QString text;
  for (int row = 0; row < model.rowCount(); ++row) {
    const auto cell = [&](int column) { return model.index(row, column).data().toString(); };
    text += cell(tramsel::PreviewModel::kOldName);
    if (const QString new_name = cell(tramsel::PreviewModel::kNewName); !new_name.isEmpty()) {
      text += QStringLiteral(" -> ") + new_name;
    }
    if (const QString status = cell(tramsel::PreviewModel::kStatus); !status.isEmpty()) {
      text += QStringLiteral("  [") + status + u']';
    }
    text += u'\n';
  }
  const auto* summary = preview.findChild<QLabel*>(QStringLiteral("Summary"));
  text += (summary != nullptr ? summary->text() : QString()) + u'\n';
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(text.toUtf8());
    file.commit();
  }
}

// Follows every preview from its first show, which comes before its first
// result.
class Readout : public QObject {
 public:
  Readout(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* preview = qobject_cast<tramsel::PreviewWindow*>(watched);
    if (preview == nullptr || followed_.contains(preview)) return false;
    followed_.insert(preview);
    connect(preview, &tramsel::PreviewWindow::Shown, this,
            [this, preview] { WriteReadout(path_, *preview); });
    return false;
  }

 private:
  QString path_;
  QSet<QObject*> followed_;
};

void InstallReadout() {
  const QString path = qEnvironmentVariable("TRAMSEL_PREVIEW_READOUT");
  if (path.isEmpty()) return;
  auto* readout = new Readout(path, QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(readout);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallReadout)

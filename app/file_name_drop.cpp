#include "app/file_name_drop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace {

// The local path of the first file in a drop; empty for anything else, which
// the box then handles as it always does.
QString dropped_path(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().isEmpty()) return {};
  const QUrl& url = mime->urls().constFirst();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

FileNameDrop::FileNameDrop(QLineEdit* box) : QObject(box), box_(box) {
  box->installEventFilter(this);
}

bool FileNameDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (dropped_path(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = dropped_path(drop->mimeData());
      if (path.isEmpty()) return false;
      box_->setText(path);
      drop->acceptProposedAction();
      return true;
    }
    default: return false;
  }
}

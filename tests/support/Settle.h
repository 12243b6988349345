#pragma once
// Lets queued events and deferred deletions run, as the event loop would between two clicks.
#include <QCoreApplication>
#include <QEvent>

namespace testing_support {

inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace testing_support

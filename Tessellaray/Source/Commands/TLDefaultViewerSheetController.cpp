/*
 * Compares the ticks at the start of the sheet with those at the end and writes the difference to
 * the desktop's default applications. runForWindow() ticks the types already held and records the
 * row states; applyDefaultViewers() reads the rows again and sorts the changed ones into types to
 * take and types to release. It therefore needs a preceding runForWindow() to compare with.
 */
#include "Tessellaray/Source/Commands/TLDefaultViewerSheetController.h"

#include "Platform/Types/DefaultApplications.h"
#include "Platform/Types/TypeRegistry.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

using platform::DefaultApplications;
using platform::TypeRegistry;

namespace {

const QString TypesKey = QStringLiteral("types");
const QString ExtensionKey = QStringLiteral("extension");
const QString StateKey = QStringLiteral("state");

// One MIME type held by this program is enough for the whole identifier to count; an identifier
// without MIME types counts as not held. The desktop id is compared without regard to case.
bool viewedByUs(const QString &identifier)
{
    const QStringList mimeTypes = TypeRegistry::mimeTypes(identifier);
    return std::any_of(mimeTypes.cbegin(), mimeTypes.cend(), [](const QString &mimeType) {
        return DefaultApplications::defaultApplicationForMimeType(mimeType).compare(
                   TLOpenTypesSheetController::applicationDesktopId, Qt::CaseInsensitive)
               == 0;
    });
}

} // namespace

TLDefaultViewerSheetController *TLDefaultViewerSheetController::defaultViewerSheetController(QWidget *parent)
{
    return new TLDefaultViewerSheetController(parent);
}

TLDefaultViewerSheetController::TLDefaultViewerSheetController(QWidget *parent) : TLOpenTypesSheetController(parent)
{
    setObjectName(QStringLiteral("DefaultViewerSheet"));
    setWindowTitle(tr("Default Viewer"));
    setAllowsEmptySelection(true);
}

QStringList TLDefaultViewerSheetController::suppressedTypes() const
{
    return {QStringLiteral("pdf"), QStringLiteral("icns"), QStringLiteral("ico"), QStringLiteral("pic"),
            QStringLiteral("hdr")};
}

QStringList TLDefaultViewerSheetController::typesViewedByDefault()
{
    QStringList selected;
    for (const QString &identifier : TLOpenTypes::identifiersForTypes(1, std::nullopt)) {
        if (viewedByUs(identifier))
            selected.append(identifier);
    }
    return selected;
}

void TLDefaultViewerSheetController::runForWindow(QWidget *window, qint32 displayTypes,
                                                  CompletionHandler completionHandler)
{
    TLOpenTypesSheetController::runForWindow(window, displayTypes, typesViewedByDefault(), std::move(completionHandler));
    // Read only after the base class has received the starting selection, so that it records the
    // ticks the sheet opens with.
    m_startStates = rowStates();
}

QHash<QString, int> TLDefaultViewerSheetController::rowStates() const
{
    // Keyed by extension, so an extension listed in two groups keeps the state of the later one.
    QHash<QString, int> states;
    for (const QVariant &group : typeTree()) {
        for (const QVariant &type : group.toMap().value(TypesKey).toList()) {
            const QVariantMap entry = type.toMap();
            states.insert(entry.value(ExtensionKey).toString(), entry.value(StateKey).toInt());
        }
    }
    return states;
}

bool TLDefaultViewerSheetController::applyDefaultViewers(QString *error) const
{
    const QHash<QString, int> states = rowStates();
    // A png row going from 0 to 1 puts its MIME types in the first list; a gif row going from 1 to
    // 0 puts its own in the second, if still held.
    QStringList taken;
    QStringList released;
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // A row that was absent at the start reads as -1, so a state of 0 or 1 counts as a change.
        if (m_startStates.value(it.key(), -1) == it.value())
            continue;
        const QString identifier = TypeRegistry::identifierForExtension(it.key());
        if (identifier.isEmpty())
            continue;
        // Any state other than 1 is handled as unticked. The current default is asked again here,
        // so a type that another application holds by now is left alone.
        if (it.value() == 1)
            taken += TypeRegistry::mimeTypes(identifier);
        else if (viewedByUs(identifier))
            released += TypeRegistry::mimeTypes(identifier);
    }
    // A type that one row takes and another releases (two extensions of one type) is taken.
    for (const QString &mimeType : std::as_const(taken))
        released.removeAll(mimeType);
    // An empty list counts as success without a write. Releases go first; if they fail, nothing is
    // taken and the error is theirs. If taking fails, the releases have already been written.
    return (released.isEmpty()
            || DefaultApplications::setDefaultApplicationForMimeTypes(applicationDesktopId, released, false, error))
           && (taken.isEmpty()
               || DefaultApplications::setDefaultApplicationForMimeTypes(applicationDesktopId, taken, true, error));
}

/*
 * Turns presses and menu choices on a floating panel into calls on a TLSlideshow, and mirrors the
 * show's changes back into the controls. The constructor builds the widgets and menus, then places
 * the panel from its finished size, and only then starts to watch the window so that later moves
 * are saved. Buttons mostly target the show directly, while menu items target the panel, whose
 * handlers read the choice from the sender's tag and write it to the show's options or soundtrack.
 * The same tags are compared with those values when the action menu opens, to set its check marks.
 * The movie strip moves in and out of the layout, and its ownership moves with it.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowControlsPanelController.h"

#include "Platform/Documents/OpenPanel.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "Tessellaray/Source/Core/TLWindow.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowActionNames.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowOptions.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowTimerPanelController.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

const QString TLSlideshowControlsPanelController::positionName = QStringLiteral("SlideshowControlsPanel");

namespace {

// These strings identify menu items as well as naming handlers: populateSoundtrackMenu and
// validateMenuItem compare them with actionName(), so an item and its handler must share the same
// constant.
const QString setPlayModeAction = QStringLiteral("setPlayMode:");
const QString setTransitionTypeAction = QStringLiteral("setTransitionType:");
const QString setSoundtrackStatusAction = QStringLiteral("setSoundtrackStatus:");
const QString toggleFileOptionsAction = QStringLiteral("toggleFileOptions:");
const QString addSoundtrackFileAction = QStringLiteral("addSoundtrackFile:");

// Both the strip's fixed height and the amount by which the panel grows, shrinks and is docked
// again in place(). These must stay one value, or the panel would drift each time a movie comes
// and goes.
constexpr int movieStripHeight = 24;
constexpr int movieStripInset = 6;

TLScalableImage styleImage(QStyle::StandardPixmap pixmap)
{
    return TLScalableImage(QApplication::style()->standardIcon(pixmap), QSizeF(16, 16), true);
}

// The button shows what a press does: play while the show is paused, pause while it plays.
TLScalableImage pauseButtonImage(bool paused)
{
    return styleImage(paused ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause);
}

TLScalableImage resourceImage(const QString &name)
{
    return TLScalableImage(QIcon(QStringLiteral(":/%1.svg").arg(name)), QSizeF(16, 16), true);
}

} // namespace

TLSlideshowControlsPanelController::TLSlideshowControlsPanelController(TLSlideshow *slideshow)
    : TLToolWindowController(new TLToolPanel), m_slideshow(slideshow)
{
    // buildPanel must run before place(), which centres and docks the panel using its final frame
    // size.
    buildPanel();
    place();
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(&m_observer, TLOptionKeyStateChanged, nullptr,
                        [this](const platform::Notification &note) {
                            optionKeyStateChanged(note.userInfo().value(QStringLiteral("state")).toBool());
                        });
    center->addObserver(&m_observer, TLSoundtrackFileFailedToLoad, nullptr,
                        [this](const platform::Notification &note) {
                            // A notification without an index is dropped. An invalid QVariant
                            // converts to 0, so without the test it would remove the first
                            // soundtrack entry.
                            const QVariant index = note.userInfo().value(QStringLiteral("index"));
                            if (index.isValid())
                                soundtrackFailedToLoad(index.toInt());
                        });
    window()->installEventFilter(this);
}

TLSlideshowControlsPanelController::~TLSlideshowControlsPanelController()
{
    // The observer blocks capture this, so they have to be gone before the object is. m_observer
    // serves only as the key under which both were registered.
    platform::NotificationCenter::defaultCenter()->removeObserver(&m_observer);
    // Without a parent the strip is out of the panel and nobody else would delete it. While it is
    // in the layout, its parent widget deletes it, and deleting it here as well would be wrong.
    if (!m_movieControls->parent())
        delete m_movieControls;
}

void TLSlideshowControlsPanelController::buildPanel()
{
    auto *panel = qobject_cast<TLToolPanel *>(window());
    panel->setObjectName(positionName);
    panel->setTitle(tr("Slideshow Controls"));
    panel->setExcludedFromWindowsMenu(true);
    panel->setSnapInset(0);
    setShouldCascadeWindows(false);

    // The content widget has no parent until setCentralWidget at the end hands it to the panel.
    // Widgets added to its layouts become its children.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    column->addLayout(row);

    // Buttons whose action the interface gives them go to the show.
    const auto button = [this](const char *name, const TLScalableImage &image, const QString &action) {
        auto *made = new TLBorderlessButton;
        made->setObjectName(QString::fromLatin1(name));
        made->setImage(image);
        made->setAction(action);
        made->setTarget(m_slideshow);
        // Without focus, a click on a button leaves keyboard focus where it was.
        made->setFocusPolicy(Qt::NoFocus);
        return made;
    };
    row->addWidget(
        button("previousButton", styleImage(QStyle::SP_MediaSkipBackward), TLSlideshowAction::previousItem));
    m_pauseButton = button("pauseButton", pauseButtonImage(m_slideshow->paused()), TLSlideshowAction::togglePause);
    row->addWidget(m_pauseButton);
    row->addWidget(
        button("nextButton", styleImage(QStyle::SP_MediaSkipForward), TLSlideshowAction::nextItem));
    m_infoButton =
        button("infoButton", resourceImage(QStringLiteral("InfoTemplate")), TLAction::showInfoPopover);
    m_quickLookButton = button("quickLookButton", styleImage(QStyle::SP_FileDialogContentsView),
                               TLAction::showQuickLookPopover);
    row->addWidget(m_infoButton);
    row->addWidget(m_quickLookButton);
    TLBorderlessButton *disclosure = button("fileOptionsButton", TLScalableImage(), toggleFileOptionsAction);
    // Called here before m_fileOptions exists. fileOptionsDisclosureStatus treats the null pointer
    // as hidden and gives the closed triangle.
    disclosure->setText(fileOptionsDisclosureStatus());
    // Replaces the show, which the button helper set as target, because the file row belongs to
    // the panel.
    disclosure->setTarget(this);
    connect(this, &TLSlideshowControlsPanelController::fileOptionsDisclosureStatusChanged, disclosure,
            [this, disclosure] { disclosure->setText(fileOptionsDisclosureStatus()); });
    addActionHandler(toggleFileOptionsAction, [this](QObject *sender) { toggleFileOptions(sender); });
    row->addWidget(disclosure);
    // This button has no action of its own; buildActionMenu gives it a menu, so it has to exist
    // before that call.
    m_actionPopUp = button("actionPopUp", styleImage(QStyle::SP_FileDialogDetailedView), QString());
    row->addWidget(m_actionPopUp);

    // The current file: label, rating, rotate.
    m_fileOptions = new QWidget;
    m_fileOptions->setObjectName(QStringLiteral("fileOptions"));
    auto *fileRow = new QHBoxLayout(m_fileOptions);
    fileRow->setContentsMargins(0, 0, 0, 0);
    m_labelButton = button("labelButton", resourceImage(QStringLiteral("FolderTemplate")), QString());
    m_ratingButton = button("ratingButton", styleImage(QStyle::SP_DialogYesButton), QString());
    m_rotateButton = button("rotateButton", resourceImage(QStringLiteral("RotateLeftTemplate")),
                            TLSlideshowAction::rotateLeft);
    fileRow->addWidget(m_labelButton);
    fileRow->addWidget(m_ratingButton);
    fileRow->addWidget(m_rotateButton);
    // Hidden explicitly, so that isHidden() is true from the start and the first toggle shows the
    // row.
    m_fileOptions->hide();
    column->addWidget(m_fileOptions);

    // The label and rating menus send to the panel, which hands them to the running show.
    auto *labelMenu = new platform::Menu(QString(), panel);
    m_labelMenuDelegate = new TLLabelMenuDelegate(this);
    m_labelMenuDelegate->setTarget(this);
    labelMenu->setDelegate(m_labelMenuDelegate);
    m_labelButton->setMenu(labelMenu);
    auto *ratingMenu = new platform::Menu(QString(), panel);
    m_ratingMenuDelegate = new TLRatingMenuDelegate(this);
    m_ratingMenuDelegate->setTarget(this);
    ratingMenu->setDelegate(m_ratingMenuDelegate);
    m_ratingButton->setMenu(ratingMenu);
    // The show is looked up when the action arrives, not captured, so a label or rating chosen
    // while no show is running does nothing.
    for (const QString &action : {TLAction::setFileLabel, TLAction::setFileRating}) {
        addActionHandler(action, [action](QObject *sender) {
            if (TLSlideshow *running = TLSlideshow::slideshow())
                running->performAction(action, sender);
        });
    }
    // The two buttons built above already target the show. These handlers pass on the same actions
    // when they are sent to the panel instead.
    for (const QString &action : {TLAction::showInfoPopover, TLAction::showQuickLookPopover}) {
        addActionHandler(action,
                         [this, action](QObject *sender) { m_slideshow->performAction(action, sender); });
    }

    // The movie strip, out of the panel until a movie shows.
    m_movieControls = new QWidget;
    m_movieControls->setObjectName(QStringLiteral("movieControls"));
    m_movieControls->setFixedHeight(movieStripHeight);
    m_currentTimeText = new QLabel(m_movieControls);
    m_currentTimeText->setObjectName(QStringLiteral("currentTimeText"));
    m_timeSlider = new TLMovieControlsTimeSlider(m_movieControls);
    m_timeSlider->setObjectName(QStringLiteral("timeSlider"));
    m_timeSlider->setAllowsSelection(false);
    m_timeSlider->setFocusPolicy(Qt::NoFocus);
    m_timeRemainingText = new QLabel(m_movieControls);
    m_timeRemainingText->setObjectName(QStringLiteral("timeRemainingText"));
    // Dragging the slider sets the time on the show; the connection below carries the show's own
    // progress back to the slider.
    connect(m_timeSlider, &TLMovieControlsTimeSlider::timeEdited, this,
            [this](double fraction) { m_slideshow->setCurrentMovieTimePercent(fraction); });
    // Time changes are ignored while the strip is out, which is why setMovieControlsVisible reads
    // the current position itself when it brings the strip back. The pause image follows the
    // show's value and not the click, so it is also right when the show is paused from elsewhere.
    connect(m_slideshow, &TLSlideshow::valueChanged, this, [this](const QString &name) {
        if (m_movieControlsVisible && name == QLatin1String("currentMovieTimePercent"))
            m_timeSlider->setTime(m_slideshow->currentMovieTimePercent());
        else if (name == QLatin1String("paused"))
            m_pauseButton->setImage(pauseButtonImage(m_slideshow->paused()));
    });
    // The strip's controls have no layout of their own: the times at its ends, the slider
    // across the room between them.
    m_movieControls->installEventFilter(this);
    // The strip stays without a parent at this point, so it takes no room when the panel is sized
    // below.
    m_movieControls->hide();

    buildActionMenu();
    panel->setCentralWidget(content);
    panel->adjustSize();
}

// The tag carries the choice that the item stands for, and the target is the panel by default. An
// item meant for another receiver must have its target changed afterwards, as "End Slideshow"
// does.
platform::MenuItem *TLSlideshowControlsPanelController::addMenuItem(platform::Menu *menu,
                                                                    const QString &title,
                                                                    const QString &action, int tag)
{
    auto *item = new platform::MenuItem(title, action, menu);
    item->setTag(tag);
    item->setTarget(this);
    menu->addItem(item);
    return item;
}

void TLSlideshowControlsPanelController::buildActionMenu()
{
    m_actionMenu = new platform::Menu(QString(), window());
    m_actionMenu->setObjectName(QStringLiteral("actionMenu"));
    addMenuItem(m_actionMenu, tr("Loop"), setPlayModeAction, 0);
    addMenuItem(m_actionMenu, tr("Play Once"), setPlayModeAction, 1);
    // The tag -1 must equal TLSlideshowOptions::playForTime, which setPlayMode and
    // validateMenuItem test for. The title is provisional: validateMenuItem puts in the stored
    // time whenever the menu opens.
    addMenuItem(m_actionMenu, TLSlideshowTimerPanelController::timedPlayTitle(0, false), setPlayModeAction,
                -1);
    m_actionMenu->addItem(platform::MenuItem::separatorItem(m_actionMenu));
    addMenuItem(m_actionMenu, tr("No Transition"), setTransitionTypeAction, 0);
    addMenuItem(m_actionMenu, tr("Random Transitions"), setTransitionTypeAction,
                TLSlideshowOptions::randomTransition);
    // Starts at 1 because tag 0 is already "No Transition", and includes the last type, so the
    // tags are the transition types themselves.
    for (int type = 1; type <= TLSlideshowOptions::transitionTypeCount; ++type)
        addMenuItem(m_actionMenu, TLSlideshowOptions::transitionTitle(type), setTransitionTypeAction, type);
    m_actionMenu->addItem(platform::MenuItem::separatorItem(m_actionMenu));
    // Also the anchor for populateSoundtrackMenu, which finds it by its action and the tag -1 and
    // inserts the file entries right after it. The item below has tag 0 like the first file entry,
    // but its different action keeps it from being taken for one.
    addMenuItem(m_actionMenu, tr("No Soundtrack"), setSoundtrackStatusAction, -1);
    addMenuItem(m_actionMenu, tr("Add Soundtrack\u2026"), addSoundtrackFileAction, 0);
    addActionHandler(addSoundtrackFileAction, [this](QObject *sender) { addSoundtrackFile(sender); });
    m_actionMenu->addItem(platform::MenuItem::separatorItem(m_actionMenu));
    platform::MenuItem *end =
        addMenuItem(m_actionMenu, tr("End Slideshow"), TLSlideshowAction::endSlideshow, 0);
    end->setTarget(m_slideshow);
    for (const QString &action : {setPlayModeAction, setTransitionTypeAction, setSoundtrackStatusAction}) {
        // The action is captured by value, since the list that the loop runs over is gone by the
        // time a handler is called.
        addActionHandler(action, [this, action](QObject *sender) {
            if (action == setPlayModeAction)
                setPlayMode(sender);
            else if (action == setTransitionTypeAction)
                setTransitionType(sender);
            else
                setSoundtrackStatus(sender);
        });
    }
    // Titles and check marks follow the show each time the menu opens.
    connect(m_actionMenu, &QMenu::aboutToShow, this, [this] {
        // validateMenuItem does two jobs here: its result enables the item, and on the way it
        // updates the check mark and the timed play title.
        for (QAction *action : m_actionMenu->actions()) {
            if (auto *item = qobject_cast<platform::MenuItem *>(action); item && !item->isSeparator())
                item->setEnabled(validateMenuItem(item));
        }
    });
    m_actionPopUp->setMenu(m_actionMenu);
    // Needs the finished menu, because the entries are placed relative to the "No Soundtrack"
    // item.
    populateSoundtrackMenu();
}

void TLSlideshowControlsPanelController::place()
{
    platform::Window *panel = window();
    // The panel belongs on the screen that shows the slideshow; the main menu screen stands in
    // when the show has no window.
    const std::optional<platform::Screen> screen =
        m_slideshow->window() ? m_slideshow->window()->screen() : TLScreen::mainMenuScreen();
    // With no screen this is an empty rectangle, which cannot contain the panel's frame, so a
    // remembered corner is then not used.
    const platform::Rect screenFrame = screen ? screen->frame() : platform::Rect();
    if (TLWindow::setTopLeftUsingName(panel, positionName)) {
        // The intersection equals the frame only if the panel lies wholly inside the show's
        // screen. A remembered corner that leaves part of it outside, or on another screen, falls
        // through to the default place below.
        const platform::Rect frame = panel->frame();
        if (screenFrame.intersection(frame) == frame) {
            // Saved while a movie strip made it taller and docked at the bottom: docked again.
            const platform::Rect available =
                TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(
                    TLScreen::mainMenuScreen());
            // The panel starts without the strip, so hanging it from a top edge saved with the
            // strip leaves it 24 too high. With the usable area starting at y = 0 and a panel 60
            // high, a saved top of 84 puts the bottom at 24; the top is lowered to 60 and the
            // bottom is back at 0.
            if (frame.minY() == available.minY() + movieStripHeight)
                panel->setFrameTopLeftPoint(platform::Point{frame.minX(), frame.maxY() - movieStripHeight});
            return;
        }
    }
    const platform::Rect frame = panel->frame();
    // Centred at the bottom of the screen. The y given is the top edge, so adding the panel's
    // height puts its bottom on the screen's lower edge: on a screen 1440 wide at the origin, a
    // panel of 300 by 60 gets its top-left at (570, 60).
    panel->setFrameTopLeftPoint(
        platform::Point{screenFrame.minX() + screenFrame.size.width * 0.5 - frame.size.width * 0.5,
                        screenFrame.minY() + frame.size.height});
}

// Lays out the strip when it is resized and saves the corner when the window moves or is resized.
// Saving waits until the window is visible, so placing a hidden panel does not overwrite the
// remembered corner. No event is consumed here; the base class decides the result.
bool TLSlideshowControlsPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_movieControls && event->type() == QEvent::Resize)
        layoutMovieControls();
    // Only the width can change; the height belongs to the panel's rows.
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        window()->isVisible())
        TLWindow::saveTopLeftUsingName(window(), positionName);
    return TLToolWindowController::eventFilter(watched, event);
}

// MARK: The movie strip

void TLSlideshowControlsPanelController::layoutMovieControls()
{
    // The shared layout keeps the left edge of the current time and the right edge of the
    // time remaining, so those are put at the strip's ends first.
    const QRect strip = m_movieControls->rect().adjusted(movieStripInset, 0, -movieStripInset, 0);
    // Only the height and the left edge are set; the label keeps its width for the shared layout
    // to work from.
    m_currentTimeText->setGeometry(strip.left(), strip.top(), m_currentTimeText->width(), strip.height());
    // QRect::right() is the last pixel inside, hence the + 1. In a strip 300 wide the inset
    // rectangle runs from 6 to 293, so a label 40 wide starts at 254 and ends 6 pixels before the
    // strip's edge.
    m_timeRemainingText->setGeometry(strip.right() + 1 - m_timeRemainingText->width(), strip.top(),
                                     m_timeRemainingText->width(), strip.height());
    m_timeSlider->setGeometry(m_timeSlider->x(), strip.top(), m_timeSlider->width(), strip.height());
    LayoutMovieTimeControls(m_slideshow->currentMovie(), m_currentTimeText, m_timeSlider,
                            m_timeRemainingText);
}

void TLSlideshowControlsPanelController::setMovieControlsVisible(bool visible)
{
    // Done even if the strip is already showing, so calling this again with true fits the labels
    // and slider to a new current movie. Everything after the next test runs only on a real
    // change.
    if (visible)
        layoutMovieControls();
    if (visible == m_movieControlsVisible)
        return;
    m_movieControlsVisible = visible;
    platform::Window *panel = window();
    TLDocumentController *placement = TLDocumentController::sharedDocumentController();
    const platform::Rect available = placement->availableWindowSpaceOnScreen(panel->screen());
    // The strip adds to the content, not to the window's title area, so the sums are done on the
    // content rectangle and converted back at the end. It is read before the layout changes, so a
    // resize caused by the layout cannot count the strip twice.
    const platform::Rect oldContent = panel->contentRectForFrameRect(panel->frame());
    platform::Rect content = oldContent;
    auto *column = qobject_cast<QVBoxLayout *>(panel->centralWidget()->layout());
    if (visible) {
        m_timeSlider->setTime(m_slideshow->currentMovieTimePercent());
        // Only the height changes here. The origin is still the old bottom edge, which the docking
        // test below relies on.
        content.size.height += movieStripHeight;
    } else {
        m_movieControls->hide();
        column->removeWidget(m_movieControls);
        // Removing a widget from a layout does not change its parent. Clearing the parent passes
        // the strip back to this controller, whose destructor then deletes it.
        m_movieControls->setParent(nullptr);
        content.size.height -= movieStripHeight;
    }
    // Docked at the bottom it grows upwards; elsewhere its top edge stays.
    if (content.minY() <= available.minY())
        content.origin.y = available.minY();
    else
        content = PinRectToTopLeft(content, oldContent);
    // For content 60 high that gains the strip: docked at y = 0, it stays at 0 and its top rises
    // from 60 to 84; at y = 300 its top stays at 360 and the bottom drops to 276. The nudge comes
    // last, so that it works on the whole window frame.
    const platform::Rect frame =
        placement->nudgeFrame(panel->frameRectForContentRect(content), panel->screen());
    if (visible) {
        // Adding the strip to the layout makes the content widget its parent, and so its owner,
        // until it is taken out again.
        column->addWidget(m_movieControls);
        m_movieControls->show();
    }
    panel->setFrame(frame, true);
}

// Changes the texts only and does not lay out the strip again. The minus sign is added here, so
// the remaining time is passed in as a plain positive amount.
void TLSlideshowControlsPanelController::setMovieTime(const platform::MediaTime &current,
                                                      const platform::MediaTime &remaining)
{
    m_currentTimeText->setText(TLString::stringWithAbbreviatedMovieTime(current, 0));
    m_timeRemainingText->setText(QStringLiteral("-") +
                                 TLString::stringWithAbbreviatedMovieTime(remaining, 0));
}

// MARK: The file row

void TLSlideshowControlsPanelController::toggleFileOptions(QObject *)
{
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false while
    // the whole panel is off screen, and toggling by it could then never close the row.
    m_fileOptions->setVisible(m_fileOptions->isHidden());
    Q_EMIT fileOptionsDisclosureStatusChanged();
}

QString TLSlideshowControlsPanelController::fileOptionsDisclosureStatus() const
{
    return m_fileOptions && !m_fileOptions->isHidden() ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8");
}

void TLSlideshowControlsPanelController::optionKeyStateChanged(bool down)
{
    // Image and action change together, so the arrow shown always matches the rotation that a
    // press sends.
    m_rotateButton->setImage(
        resourceImage(down ? QStringLiteral("RotateRightTemplate") : QStringLiteral("RotateLeftTemplate")));
    m_rotateButton->setAction(down ? TLSlideshowAction::rotateRight : TLSlideshowAction::rotateLeft);
}

// MARK: Play mode, transition, soundtrack

void TLSlideshowControlsPanelController::setPlayMode(QObject *sender)
{
    // A reference to the show's own options, so the values set below take effect on the show
    // directly.
    TLSlideshowOptions &options = m_slideshow->options();
    const int tag = TLDocumentWindowController::tagOfSender(sender);
    // Modes other than timed play apply at once and clear the sleep setting, which is chosen only
    // together with a play time.
    if (tag != TLSlideshowOptions::playForTime) {
        options.setValue(TLSlideshowOptions::playModeKey, tag);
        m_slideshow->setSleepAfter(false);
        return;
    }
    const std::unique_ptr<TLSlideshowTimerPanelController> timer(
        TLSlideshowTimerPanelController::slideshowTimerPanelController());
    // The timer panel starts from the show's present time and sleep choice. Nothing is written
    // until run() succeeds, so cancelling leaves the former play mode in force.
    timer->setPlayTime(options.doubleValue(TLSlideshowOptions::playTimeKey));
    timer->setSleep(m_slideshow->sleepAfter());
    if (!timer->run())
        return;
    // The time is stored before the mode, so whoever reacts to the switch to timed play already
    // finds the new duration. The start time is reset last, once the whole choice is in place.
    options.setValue(TLSlideshowOptions::playTimeKey, double(timer->playTime()));
    options.setValue(TLSlideshowOptions::playModeKey, TLSlideshowOptions::playForTime);
    m_slideshow->setSleepAfter(timer->sleep());
    m_slideshow->resetStartTime();
}

void TLSlideshowControlsPanelController::setTransitionType(QObject *sender)
{
    m_slideshow->options().setValue(TLSlideshowOptions::transitionTypeKey,
                                    TLDocumentWindowController::tagOfSender(sender));
}

void TLSlideshowControlsPanelController::setSoundtrackStatus(QObject *sender)
{
    TLSlideshowSoundtrack *soundtrack = m_slideshow->soundtrack();
    // Without a soundtrack object there is nothing to select, and the choice is dropped.
    if (!soundtrack)
        return;
    // The entry is selected first and playback then follows the show's state: choosing a file
    // while the show is paused selects it with play(false). The tag -1 from "No Soundtrack" is
    // passed on like any other index.
    soundtrack->setIndex(qint32(TLDocumentWindowController::tagOfSender(sender)));
    soundtrack->play(!m_slideshow->paused());
}

void TLSlideshowControlsPanelController::addSoundtrackFile(QObject *)
{
    TLSlideshowSoundtrack *soundtrack = m_slideshow->soundtrack();
    if (!soundtrack)
        return;
    TLBezel::hideShared();
    platform::OpenPanel panel;
    panel.allowedFileTypes = {QStringLiteral("public.audio")};
    const QByteArray last = TLPreferences::objectForKey(LastSoundtrackDirectory).toByteArray();
    // With no stored folder, the dialog's own starting directory is left alone.
    if (!last.isEmpty())
        panel.directory = TLBookmark::resolvedBookmarkWithUI(last, false).toLocalFile();
    // Cancelling returns before the folder is stored, so only a completed choice changes where the
    // next dialog starts.
    if (panel.runModal() != platform::SavePanel::OK || panel.paths().isEmpty())
        return;
    // The directory is read after the dialog has run, not taken from the stored bookmark. If no
    // bookmark can be made for it, the previous one is kept.
    const QByteArray folder = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(panel.directory));
    if (!folder.isEmpty())
        TLPreferences::setObject(folder, LastSoundtrackDirectory);
    // The file is listed, and plays, once it is read.
    connect(soundtrack, &TLSlideshowSoundtrack::fileAdded, this, &TLSlideshowControlsPanelController::populateSoundtrackMenu,
            Qt::UniqueConnection);
    // The connection above comes before addFileAtPath, so the menu is refreshed even if fileAdded
    // is emitted during that call. Qt::UniqueConnection stops repeated additions from stacking up
    // refreshes, and it needs a member function: Qt cannot compare lambdas.
    soundtrack->play(!m_slideshow->paused());
    // One file is added per dialog, the last path returned; the check for an empty list above
    // makes constLast() valid.
    soundtrack->addFileAtPath(panel.paths().constLast());
}

void TLSlideshowControlsPanelController::populateSoundtrackMenu()
{
    platform::MenuItem *none = nullptr;
    // actions() returns a copy of the list, so items can be removed from the menu during the loop.
    for (QAction *action : m_actionMenu->actions()) {
        auto *item = qobject_cast<platform::MenuItem *>(action);
        if (!item || item->actionName() != setSoundtrackStatusAction)
            continue;
        // Tags 0 to 9 mark file entries. maximumFiles must therefore not exceed 10, or entries
        // with higher tags would be left behind and appear twice after a refresh.
        if (item->tag() >= 0 && item->tag() <= 9) {
            m_actionMenu->removeAction(item);
            // removeAction does not delete the item. Deletion is put off to the event loop in case
            // the item is still the sender of an action being handled.
            item->deleteLater();
        } else if (item->tag() == -1) {
            none = item;
        }
    }
    if (!none)
        return;
    const QVariantList entries =
        m_slideshow->options().value(TLSlideshowOptions::soundtrackBookmarksKey).toList();
    // Stays null if "No Soundtrack" is the last item, and insertAction then appends. Inserting
    // each entry before the same action keeps them in list order.
    QAction *before = nullptr;
    const QList<QAction *> actions = m_actionMenu->actions();
    const qsizetype at = actions.indexOf(none);
    if (at + 1 < actions.size())
        before = actions.at(at + 1);
    for (qsizetype index = 0; index < qMin<qsizetype>(entries.size(), TLSlideshowSoundtrack::maximumFiles);
         ++index) {
        const QString title = entries.at(index).toMap().value(TLSlideshowSoundtrack::titleKey).toString();
        // Indented one level under "No Soundtrack".
        auto *item =
            new platform::MenuItem(QStringLiteral("    ") + title, setSoundtrackStatusAction, m_actionMenu);
        // The tag is the entry's position in the stored list, which is also what
        // setSoundtrackStatus hands to setIndex. Removing a file shifts the later positions, so
        // the entries are rebuilt as a whole: with three files, losing index 1 turns the former
        // entry 2 into entry 1.
        item->setTag(int(index));
        item->setTarget(this);
        m_actionMenu->insertAction(before, item);
    }
}

void TLSlideshowControlsPanelController::soundtrackFailedToLoad(qint32 index)
{
    // The file is removed before the menu is rebuilt, since the rebuild reads the list again.
    // Without a soundtrack object the menu is still refreshed and the beep still sounds.
    if (TLSlideshowSoundtrack *soundtrack = m_slideshow->soundtrack())
        soundtrack->removeFileAtIndex(index);
    populateSoundtrackMenu();
    beep();
}

void TLSlideshowControlsPanelController::beep()
{
    QApplication::beep();
}

// The result says whether the item is enabled; check marks and the timed play title are set as a
// side effect, so this has to run before the menu is seen.
bool TLSlideshowControlsPanelController::validateMenuItem(platform::MenuItem *item)
{
    const QString action = item->actionName();
    if (action == TLAction::setFileLabel || action == TLAction::setFileRating ||
        action == TLAction::showInfoPopover || action == TLAction::showQuickLookPopover) {
        // These items are decided by the running show, the same one that the label and rating
        // handlers send to. With no show running they are disabled.
        TLSlideshow *running = TLSlideshow::slideshow();
        return running && running->validateMenuItem(item);
    }
    const TLSlideshowOptions &options = m_slideshow->options();
    const auto check = [item](bool on) {
        item->setState(on ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
    };
    if (action == setPlayModeAction) {
        // For tags in one group at most one equals the stored value, so setting every item on or
        // off here also clears the mark of the former choice.
        check(item->tag() == options.intValue(TLSlideshowOptions::playModeKey));
        if (item->tag() == TLSlideshowOptions::playForTime) {
            item->setTitle(TLSlideshowTimerPanelController::timedPlayTitle(
                options.doubleValue(TLSlideshowOptions::playTimeKey), m_slideshow->sleepAfter()));
        }
    } else if (action == setSoundtrackStatusAction) {
        const TLSlideshowSoundtrack *soundtrack = m_slideshow->soundtrack();
        // "No Soundtrack" is checked when the index is -1. If there is no soundtrack object, no
        // item of the group is checked, not even that one.
        check(soundtrack && item->tag() == soundtrack->index());
    } else if (action == setTransitionTypeAction) {
        check(item->tag() == options.intValue(TLSlideshowOptions::transitionTypeKey));
    }
    // Items of the action menu are never disabled here, including those without a check mark such
    // as "End Slideshow".
    return true;
}

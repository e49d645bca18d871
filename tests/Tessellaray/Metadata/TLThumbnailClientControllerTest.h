/*
 * Declares the Qt Test fixture for the thumbnail client, whose slots run in declared order and
 * share one temporary folder.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLThumbnailClientControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void batchOfMediaComesBackPerConsumer();
    void queueingOrderAndConsumers();
    void failingServiceIsReplaced_data();
    void failingServiceIsReplaced();
    void oversizedThumbnailIsRefused();
    void badInputComesBackUnrendered();
    void repliesOfOnePassMakeOneNotification();
    void terminationClosesTheConnection();
    void moviesAndAnimatedGIFsAreSerialized();

private:
    QString image(const QString &name, const QString &type, int width, int height, const QVariantMap &properties = {});
    /* Lives as long as the fixture, so files written by one test remain for later ones. */
    QTemporaryDir m_folder;
};

/*
 * Declares a Qt Test case, whose private slots the framework runs as tests, and a receiver that
 * keeps the URLs passed to it so that a test can inspect them afterwards.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class TLMetadataProvidersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsEachSourceOffers();
    void fileOfAnImageWindow();
    void fileOfADocumentWithoutFile();
    void fileOfAMovieAndOfABrowser();
    void typeTexts();
    void browserItem();
    void kindProviders();
    void locationOpensThroughTheDesktop();
    void viewsComeFromTheTable();
    void imageWindowAsSource();
};

// Receives the addresses the desktop is asked to open.
class URLCatcher : public QObject
{
    Q_OBJECT

public:
    // In order of arrival, repeats included.
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

#include "Platform/Application/Application.h"
#include "tests/Support/TestMain.h"
#include "tests/Tessellaray/Movie/TLMovieControllerTest.h"
#include "tests/Tessellaray/Movie/TLMovieDocumentTest.h"
#include "tests/Tessellaray/Movie/TLMovieGeometryTest.h"

// The application object: movie windows take the main menu and go through its window list.
int main(int argc, char **argv)
{
    return tl::test::runTests<platform::Application, TLMovieGeometryTest, TLMovieDocumentTest, TLMovieControllerTest>(
        argc, argv);
}

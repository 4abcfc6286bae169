/*
 * Starts the updater and returns InitInstance's result as exit code.
 */
#include "firmwareupdater/forms/UpdaterApp.h"

int main(int argc, char **argv)
{
    return CUpdaterApp().InitInstance(argc, argv);
}

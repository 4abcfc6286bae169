// A program that only carries a version block, for the version-text tests.
int main()
{
    return 0;
}

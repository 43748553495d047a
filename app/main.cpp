#include "app/Unit1.h"
#include "ui/TApplication.h"

int main()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
}

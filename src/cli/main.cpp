#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  err << "usage: vantoro-cli [--database PATH] COMMAND [ARGS]\n";
  return 1;
}

#include "payment/payment_calculator.h"
#include "program/program_main.h"

int main(int argc, char** argv) { return qx::programMain(argc, argv, qx::runQX005); }

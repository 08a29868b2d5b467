// parseHermannMauguin of HermannMauguin.h (placeholder until the symbol tables land).
#include "crystal/HermannMauguin.h"

bool parseHermannMauguin(SpaceGroupFields& fields, std::string_view symbol) {
    (void)fields;
    (void)symbol;
    return true;
}

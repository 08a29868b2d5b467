// Base of every structure command: one operation on a given structure that answers success.
// Commands are local objects of their callers; a structure never stores them.
#pragma once

class Structure;

class StructureCommand {
public:
    virtual ~StructureCommand() = default;
    [[nodiscard]] virtual bool execute(Structure& structure) = 0;

protected:
    StructureCommand() = default;
    StructureCommand(const StructureCommand&) = default;
    StructureCommand& operator=(const StructureCommand&) = default;
};

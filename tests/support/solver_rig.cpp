// The solver rig: the engine and the solver on one object, each pointing at the other.
#include "support/solver_rig.h"

namespace larktest {

SolverRig AddSolverRig(engine::Scene& scene, SolverParameters parameters) {
    using namespace Veltrane::Snooker::Physic;
    engine::GameObject* root = scene.CreateObject("Simulation");
    SolverRig rig{.engine = root->AddComponent<SnookerPhysicEngine>(),
                  .solver = root->AddComponent<NumericalColliderSolver>()};
    rig.solver->SnookerEngine = rig.engine;
    rig.engine->Solver = rig.solver;
    rig.engine->SimulationStepPerSeconds = parameters.stepsPerSecond;
    rig.engine->TableDecelaration = parameters.tableDeceleration;
    rig.engine->BallCushionDampMax = parameters.cushionDampMax;
    rig.engine->BallCushionDampMin = parameters.cushionDampMin;
    rig.engine->MaximumSimluationTime = parameters.maximumSeconds;
    rig.engine->InitialWhiteBallSpeed = parameters.whiteBallSpeed;
    return rig;
}

} // namespace larktest

#pragma once

// The kit's dynamics world: Bullet's discrete world, whose removal of a body or a constraint goes
// straight to the entry from the position kept beside it instead of searching the world's list.
// The lists come out as Bullet's own removal leaves them: the last entry takes the removed one's
// place. A body keeps its position in its third user index, a constraint in its user constraint
// id; both are the world's while they are in it. Internal to the kit.

#include <btBulletDynamicsCommon.h>

class BulletKitWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies = false) override;
    void removeConstraint(btTypedConstraint* constraint) override;

private:
    void NoteAddedBody(btRigidBody* body);
};

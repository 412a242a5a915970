#!/usr/bin/env python3
"""Writes tests/scenarios/house/routine_levelNN.json from the levels' table (gen/levels.py):
each level is first run headless to see when she reaches each movement point, then a scenario
expects her at each point in turn (at the middle of her stay there) with its task at work.
Run it again after changing a routine; it needs a built prankhouse.

    tools/content/routines.py
"""
import os
os.chdir(os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
import json, subprocess, sys
sys.path.insert(0,'tools/content')
from gen import levels as L
from gen.rig import HOLD_R
def seq_of(lvl):
    steps=[{"at":12.5,"do":"teleport","target":"#boy","position":[0,0,-24]},{"at":12.5,"do":"teleport","target":"#girl","position":[0,0,-24]}]
    for t in [x*0.5 for x in range(28,300)]:
        steps.append({"at":t,"do":"print","probe":"#dreda/EnemySightNew.wayPointInd"})
    json.dump({"scene":"content/scenes/HouseTest.json","prefs":{"CurrentLevel":lvl},"fps":30,"steps":steps},open('build/routine_probe.json','w'))
    out=subprocess.run(['./build/release/prankhouse','run','build/routine_probe.json'],capture_output=True,text=True).stdout
    seq=[]
    for line in out.splitlines():
        if 'wayPointInd' in line:
            t=float(line.split()[0][2:]); v=int(line.split()[-1])
            if not seq or seq[-1][1]!=v: seq.append((t,v))
    return seq
KIND={"R":"reads","N":"argues with the newspaper seller","P":"puts a book down","B":"talks with her boyfriend","T":"runs on her treadmill","S":"passes by"}
for lvl,lv in enumerate(L.LEVELS):
    seq=seq_of(lvl)
    n=len(lv["routine"])
    steps=[{"at":0.5,"do":"expect","probe":"#timelines/PlayableDirector.playing","equals":True},
           {"at":0.5,"do":"expect","probe":"#dreda.active","equals":False},
           {"at":12.5,"do":"teleport","target":"#boy","position":[0,0,-24]},{"at":12.5,"do":"teleport","target":"#girl","position":[0,0,-24]},
           {"at":13.0,"do":"expect","probe":"#dreda.active","equals":True},
           {"at":16.0,"do":"expect","probe":"#dialogueText/RichText.text","contains":lv["line"][:12]}]
    # The first full round after the opening: each point reached in turn, and its task seen at work.
    segs=[(seq[i][0], seq[i+1][0] if i+1<len(seq) else None, seq[i][1]) for i in range(len(seq))]
    done=set(); k0=None
    for (t0,t1,v) in segs[1:]:
        if t1 is None: break
        if v in done and len(done)==n: break
        mid=round((t0+t1)/2,1)
        steps.append({"at":mid,"do":"expect","probe":"#dreda/EnemySightNew.wayPointInd","equals":v})
        kind=lv["routine"][v][0]
        if kind=="R": steps.append({"at":round(t1-4,1),"do":"expect","probe":"#dreda/Animator.param:ReadingNewsPaper","equals":True})
        if kind=="N":
            steps.append({"at":round(t1-10,1),"do":"expect","probe":"#dreda/Animator.param:AngryTalk","equals":True})
            steps.append({"at":round(t1+1,1),"do":"expect","probe":"/Dreda/"+HOLD_R+"/NewsPaper.active","equals":True})
        if kind=="B":
            steps.append({"at":round(t1-12,1),"do":"expect","probe":"#dreda/Animator.param:Talk","equals":True})
            steps.append({"at":round(t1-12,1),"do":"expect","probe":"#l%dBoyfriend/Animator.param:Sit"%(lvl+1),"equals":False})
        if kind=="P": steps.append({"at":round(t1+1,1),"do":"expect","probe":"#l%dBook.active"%(lvl+1),"equals":True})
        if kind=="T": steps.append({"at":round(t1-2,1),"do":"expect","probe":"#timelines/PlayableDirector.playing","equals":True})
        done.add(v)
    # Nothing along the way warns (a missing object, a task without its visitor).
    steps.append({"at":round(max(s["at"] for s in steps)+0.1,1),"do":"expect","probe":"log.count:warning","equals":0})
    steps.sort(key=lambda s:s["at"])
    kinds=[KIND[k] for k,_,_ in lv["routine"]]
    desc="Level %d's routine in the house: the opening plays while she is away, the first line is typed when it ends, then she walks her %d movement points in turn and each task is seen at work (%s)." % (lvl+1, n, "; ".join("%s: %s" % (nm, KIND[k]) for k,nm,_ in lv["routine"]))
    lines=['{','  "description": %s,' % json.dumps(desc),'  "scene": "content/scenes/HouseTest.json",','  "prefs": {"CurrentLevel": %d},' % lvl,'  "fps": 30,','  "steps": [']
    lines.append(',\n'.join('    '+json.dumps(s) for s in steps))
    lines.append('  ]\n}')
    open('tests/scenarios/house/routine_level%02d.json'%(lvl+1),'w').write('\n'.join(lines)+'\n')
    print("level %d: %d steps" % (lvl + 1, len(steps)))

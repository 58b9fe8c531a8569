// The effect's registrations as a tree: group starts open a node that the matching group end
// closes, in registration order.
export function paramTree(params) {
  const root = { group: null, children: [] };
  const open = [root];
  for (const p of params) {
    const parent = open[open.length - 1];
    if (p.kind === 'group') {
      const node = { group: p, children: [] };
      parent.children.push(node);
      open.push(node);
    } else if (p.kind === 'group end') {
      if (open.length === 1) throw new Error(`group end at index ${p.index} closes no group`);
      open.pop();
    } else if (!p.viewer) {  // viewer state lives on the toolbar
      parent.children.push({ param: p });
    }
  }
  if (open.length !== 1) throw new Error('a group is never closed');
  return root;
}

// A band's hue-balance group holds an angle and a magnitude that one wheel shows together.
export function wheelPair(children) {
  const params = children.filter((c) => c.param).map((c) => c.param);
  const angle = params.find((p) => p.kind === 'angle' && p.name.endsWith('BalanceAngle'));
  const magnitude = params.find((p) => p.kind === 'float' && p.name.endsWith('BalanceMagnitude'));
  return angle && magnitude ? { angle, magnitude } : null;
}

// Slider step from the registered precision (digits after the point).
export function sliderStep(precision) {
  return precision > 0 ? Math.pow(10, -precision) : 1;
}

export function formatNumber(value, precision) {
  if (typeof value !== 'number' || !Number.isFinite(value)) return String(value);
  return value.toFixed(Math.max(0, precision));
}
